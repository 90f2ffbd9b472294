// The standings screen: the league table by groups; a team row opens the team page, the
// advertisement its link.
#pragma once

#include "screens/template_screen.h"

namespace korva::screens {

class scene_Standing : public TemplateScreen {
 public:
  scene_Standing();

 protected:
  bool onRowTap(TapEvent& event) override;
};

}  // namespace korva::screens
