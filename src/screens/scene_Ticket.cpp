/*
 * Builds a template screen whose row taps pass the row's "url" field to win::openWeb.
 */
#include "screens/scene_Ticket.h"

#include "kit/common/links.h"

namespace korva::screens {

scene_Ticket::scene_Ticket() : TemplateScreen(screenRow(scene::Ticket)) {}

bool scene_Ticket::onRowTap(TapEvent& event) {
  if (event.target) win::openWeb(event.target->fieldText("url"));
  return true;
}

}  // namespace korva::screens
