/*
 * Registers the home screen's factory, which holds a copy of the social links.
 */
#include "screens/scene_HomeV2.h"

namespace korva::screens {

void registerHome(SceneManager& scenes, const Settings& settings) {
  scenes.registerScene("scene_HomeV2", [links = socialLinks(settings)] {
    return std::make_unique<scene_HomeV2>(links);
  });
}

}  // namespace korva::screens
