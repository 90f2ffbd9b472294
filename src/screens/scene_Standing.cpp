#include "screens/scene_Standing.h"

#include "app/globals.h"
#include "kit/links.h"
#include "kit/values.h"

namespace korva::screens {

scene_Standing::scene_Standing() : TemplateScreen(screenRow("scene_Standing")) {}

bool scene_Standing::onRowTap(TapEvent& event) {
  if (event.target && event.target->fieldText("tipo") == "AD") {
    win::openWeb(win::text(document(), "aurl"));
    return true;
  }
  const Json& team = win::at(win::member(document(), "standing"), tapIndex(event));
  globals().team = win::text(team, "nr");
  rt().scenes().moveTo("scene_Team", Effect::SlideLeft, 400);
  return true;
}

}  // namespace korva::screens
