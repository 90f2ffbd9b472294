// Makes display objects swallow touches and taps, so that a tap on a bar never reaches the
// rows scrolled beneath it.
#pragma once

#include "platform/display.h"

namespace korva::app {

// A listener that reports every tap or touch as handled; it converts to TapListener and to
// TouchListener alike.
struct Swallow {
  template <class Event>
  bool operator()(Event&) const {
    return true;
  }
};

// Gives the object swallowing tap and touch listeners and makes it hit-testable while invisible.
void returnTrue(DisplayObject& obj);
// The swallowing listener itself.
Swallow returnTrue();

}  // namespace korva::app
