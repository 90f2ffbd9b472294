// The leaders screen: scoring, rebounds and assists leaders; its rows take no action.
#pragma once

#include "screens/template_screen.h"

namespace korva::screens {

class scene_Leaders : public TemplateScreen {
 public:
  scene_Leaders();

 protected:
  bool onRowTap(TapEvent& event) override;
};

}  // namespace korva::screens
