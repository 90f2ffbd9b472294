// Registers every screen with the scene manager under its scene name.
#pragma once

#include "app/settings.h"
#include "platform/scene.h"

namespace korva::screens {

// scene_HomeV2, scene_Standing, scene_Leaders, scene_TeamsV2, scene_Live, scene_Playlist,
// scene_Ticket.
// The playlist's watch pages go to the video host of `settings`.
void registerScreens(SceneManager& scenes, const Settings& settings = Settings{});

}  // namespace korva::screens
