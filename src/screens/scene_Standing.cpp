/*
 * Routes taps on the league table: an "AD" row opens the document's "aurl", another row the page
 * of the team at its index in "standing".
 */
#include "screens/scene_Standing.h"

#include "kit/common/links.h"
#include "kit/common/values.h"

namespace korva::screens {

scene_Standing::scene_Standing() : TemplateScreen(screenRow(scene::Standing)) {}

bool scene_Standing::onRowTap(TapEvent& event) {
  if (event.target && event.target->fieldText("tipo") == "AD") {
    win::openWeb(win::text(document(), "aurl"));
    return true;
  }
  const Json& team = win::at(win::member(document(), "standing"), tapIndex(event));
  go(scene::Team, {.team = win::text(team, "nr")});
  return true;
}

}  // namespace korva::screens
