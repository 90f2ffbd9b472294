// The live screen: what can be followed live, by heading; a row opens its link outside the app.
#pragma once

#include "screens/template_screen.h"

namespace korva::screens {

class scene_Live : public TemplateScreen {
 public:
  scene_Live();

 protected:
  bool onRowTap(TapEvent& event) override;
};

}  // namespace korva::screens
