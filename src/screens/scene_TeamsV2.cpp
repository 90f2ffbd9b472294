#include "screens/scene_TeamsV2.h"

#include "app/globals.h"
#include "kit/values.h"

namespace korva::screens {

scene_TeamsV2::scene_TeamsV2() : TemplateScreen(screenRow("scene_TeamsV2")) {}

bool scene_TeamsV2::onRowTap(TapEvent& event) {
  globals().team = win::text(win::at(document(), tapIndex(event)), "nr");
  rt().scenes().moveTo("scene_Team", Effect::SlideLeft, 400);
  return true;
}

}  // namespace korva::screens
