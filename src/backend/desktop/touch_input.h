// The window's touches: the mouse's first button and the touchscreen's fingers, each a contact
// with a sequence of its own, make one touch of the platform at a time. The contact that comes
// down first drives it until it lifts; a second finger (a pinch, a palm) or the mouse meanwhile
// is ignored through to its own end, so that it neither ends the drag nor makes it jump. Fingers
// come as the toolkit's touch events (not the pointer it emulates from them), through one event
// controller on the phone's drawing area.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/display.h"

namespace korva::desktop {

using ContactId = std::uintptr_t;
inline constexpr ContactId kPointerContact = 0;  // the mouse's button; fingers are never 0

enum class ContactEvent { Down, Move, Up, Cancel };

class TouchTracker {
 public:
  // The platform's phase for an event of `contact`, or none when it is not the driving one's.
  std::optional<TouchPhase> handle(ContactId contact, ContactEvent event);
  // The window lost the touch (the focus went away): a driving touch is cancelled.
  std::optional<TouchPhase> loseAll();
  bool active() const { return driver_.has_value(); }

 private:
  std::optional<ContactId> driver_;
};

// Called with every touch event of a finger on `widget`, in the widget's logical pixels.
using ContactHandler =
    std::function<void(ContactId contact, ContactEvent event, double x, double y)>;

// Adds to `widget` the controller that takes the touchscreen's touch events (before the widget's
// gestures, which then see only the pointer) and hands them to `handler`, which must outlive it.
void addTouchController(GtkWidget* widget, ContactHandler* handler);

}  // namespace korva::desktop
