#include "backend/desktop/touch_input.h"

namespace korva::desktop {

std::optional<TouchPhase> TouchTracker::handle(ContactId contact, ContactEvent event) {
  if (event == ContactEvent::Down) {
    if (!driver_) {
      driver_ = contact;
      return TouchPhase::Began;
    }
    // The driver coming down again lost its end on the way: it goes on from here.
    return *driver_ == contact ? std::optional(TouchPhase::Moved) : std::nullopt;
  }
  if (!driver_ || *driver_ != contact) return std::nullopt;
  switch (event) {
    case ContactEvent::Move:
      return TouchPhase::Moved;
    case ContactEvent::Up:
      driver_.reset();
      return TouchPhase::Ended;
    default:
      driver_.reset();
      return TouchPhase::Cancelled;
  }
}

std::optional<TouchPhase> TouchTracker::loseAll() {
  if (!driver_) return std::nullopt;
  driver_.reset();
  return TouchPhase::Cancelled;
}

namespace {

gboolean onEvent(GtkEventControllerLegacy* controller, GdkEvent* event, gpointer data) {
  ContactEvent kind;
  switch (gdk_event_get_event_type(event)) {
    case GDK_TOUCH_BEGIN:
      kind = ContactEvent::Down;
      break;
    case GDK_TOUCH_UPDATE:
      kind = ContactEvent::Move;
      break;
    case GDK_TOUCH_END:
      kind = ContactEvent::Up;
      break;
    case GDK_TOUCH_CANCEL:
      kind = ContactEvent::Cancel;
      break;
    default:
      return FALSE;  // the pointer, keys, the wheel: the widget's other controllers
  }
  // The event's place is on the window's surface: into the widget's own logical pixels.
  GtkWidget* widget = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(controller));
  GtkNative* native = gtk_widget_get_native(widget);
  double x = 0, y = 0, sx = 0, sy = 0, wx = 0, wy = 0;
  if (!native || !gdk_event_get_position(event, &x, &y)) return TRUE;
  gtk_native_get_surface_transform(native, &sx, &sy);
  if (!gtk_widget_translate_coordinates(GTK_WIDGET(native), widget, x - sx, y - sy, &wx, &wy))
    return TRUE;
  auto contact = reinterpret_cast<ContactId>(gdk_event_get_event_sequence(event));
  (*static_cast<ContactHandler*>(data))(contact, kind, wx, wy);
  return TRUE;  // a finger is the platform's touch, never also a gesture's
}

}  // namespace

void addTouchController(GtkWidget* widget, ContactHandler* handler) {
  GtkEventController* legacy = gtk_event_controller_legacy_new();
  // In the capture phase, before the widget's gestures: a finger taken here reaches none.
  gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
  g_signal_connect(legacy, "event", G_CALLBACK(onEvent), handler);
  gtk_widget_add_controller(widget, legacy);
}

}  // namespace korva::desktop
