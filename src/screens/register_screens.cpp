/*
 * Gives the scene manager a factory for each scene name, so a screen is built when its factory
 * runs and not here. The home screen goes first, through registerHome.
 */
#include "screens/register_screens.h"

#include "screens/scene_HomeV2.h"
#include "screens/scene_Leaders.h"
#include "screens/scene_Live.h"
#include "screens/scene_Playlist.h"
#include "screens/scene_Standing.h"
#include "screens/scene_TeamsV2.h"
#include "screens/scene_Ticket.h"

namespace korva::screens {

void registerScreens(SceneManager& scenes, const Settings& settings) {
  registerHome(scenes, settings);
  scenes.registerScene("scene_Standing", [] { return std::make_unique<scene_Standing>(); });
  scenes.registerScene("scene_Leaders", [] { return std::make_unique<scene_Leaders>(); });
  scenes.registerScene("scene_TeamsV2", [] { return std::make_unique<scene_TeamsV2>(); });
  scenes.registerScene("scene_Live", [] { return std::make_unique<scene_Live>(); });
  // The host is copied into the factory, which may run after the caller's settings are gone.
  scenes.registerScene("scene_Playlist",
                       [host = settings.videoHost] { return std::make_unique<scene_Playlist>(host); });
  scenes.registerScene("scene_Ticket", [] { return std::make_unique<scene_Ticket>(); });
}

}  // namespace korva::screens
