// The platform's alerts as modal GTK dialogs over the window: the open alert of the runtime
// shows as a dialog with its title, message and buttons; a button pressed there presses the
// alert's button. An alert closed otherwise (a script's alert-button) takes its dialog away.
#pragma once

#include <gtk/gtk.h>

#include "platform/runtime.h"

namespace korva::desktop {

class AlertDialogs {
 public:
  explicit AlertDialogs(GtkWindow* parent) : parent_(parent) {}
  ~AlertDialogs();
  AlertDialogs(const AlertDialogs&) = delete;
  AlertDialogs& operator=(const AlertDialogs&) = delete;

  // Once a frame: the dialog follows the runtime's open alert.
  void sync(Runtime& rt);
  // The dialog shown, if any (for tests).
  GtkWidget* dialog() const { return dialog_; }
  // Presses a button of the dialog shown as a person would (index from 1).
  void respond(int index);

 private:
  GtkWindow* parent_;
  GtkWidget* dialog_ = nullptr;
  int shownId_ = 0;
  int buttons_ = 0;
  Runtime* rt_ = nullptr;

  void close();
  static void onResponse(GtkDialog* dialog, int response, gpointer data);
  static gboolean onCloseRequest(GtkWindow* window, gpointer data);
};

}  // namespace korva::desktop
