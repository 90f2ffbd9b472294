#include "screens/scene_Leaders.h"

namespace korva::screens {

scene_Leaders::scene_Leaders() : TemplateScreen(screenRow(scene::Leaders)) {}

// Leader rows lead nowhere.
bool scene_Leaders::onRowTap(TapEvent&) {
  return true;
}

}  // namespace korva::screens
