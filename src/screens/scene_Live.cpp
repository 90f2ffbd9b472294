/*
 * Builds a template screen from its table row and hands a tapped row's "url" field to
 * win::openWeb.
 */
#include "screens/scene_Live.h"

#include "kit/common/links.h"

namespace korva::screens {

scene_Live::scene_Live() : TemplateScreen(screenRow(scene::Live)) {}

bool scene_Live::onRowTap(TapEvent& event) {
  if (event.target) win::openWeb(event.target->fieldText("url"));
  return true;
}

}  // namespace korva::screens
