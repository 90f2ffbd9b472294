/*
 * Opens the team page for a tapped row, taking "nr" from the document's entry at that index.
 */
#include "screens/scene_TeamsV2.h"

#include "kit/common/values.h"

namespace korva::screens {

scene_TeamsV2::scene_TeamsV2() : TemplateScreen(screenRow(scene::TeamsV2)) {}

bool scene_TeamsV2::onRowTap(TapEvent& event) {
  go(scene::Team, {.team = win::text(win::at(document(), tapIndex(event)), "nr")});
  return true;
}

}  // namespace korva::screens
