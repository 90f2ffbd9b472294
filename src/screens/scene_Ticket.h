// The tickets screen: ticket offers; a row with a link opens the seller's page outside the app.
#pragma once

#include "screens/template_screen.h"

namespace korva::screens {

class scene_Ticket : public TemplateScreen {
 public:
  scene_Ticket();

 protected:
  bool onRowTap(TapEvent& event) override;
};

}  // namespace korva::screens
