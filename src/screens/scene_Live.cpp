#include "screens/scene_Live.h"

namespace korva::screens {

scene_Live::scene_Live() : TemplateScreen(screenRow("scene_Live")) {}

bool scene_Live::onRowTap(TapEvent& event) {
  if (event.target) openAddress(event.target->fieldText("url"));
  return true;
}

}  // namespace korva::screens
