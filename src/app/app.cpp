/*
 * Makes an object absorb its own taps and touches, even while hidden.
 */
#include "app/app.h"

namespace korva::app {

void returnTrue(DisplayObject& obj) {
  obj.onTap = Swallow{};
  obj.onTouch = Swallow{};
  obj.hitTestableWhenHidden = true;
}

Swallow returnTrue() {
  return {};
}

}  // namespace korva::app
