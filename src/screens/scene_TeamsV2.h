// The teams list: one row per team; a row opens the team page.
#pragma once

#include "screens/template_screen.h"

namespace korva::screens {

class scene_TeamsV2 : public TemplateScreen {
 public:
  scene_TeamsV2();

 protected:
  bool onRowTap(TapEvent& event) override;
};

}  // namespace korva::screens
