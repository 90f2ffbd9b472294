/*
 * Keeps at most one dialog in step with the runtime's open alert. Each sync compares alert ids
 * and, when they differ, closes the old dialog and builds the new one. A button's response travels
 * back through onResponse, which takes the dialog down before it presses the alert's button.
 */
#include "backend/desktop/gtk_alerts.h"

// GtkMessageDialog is the modal alert of GTK 4.8 (its successor arrives in 4.10).
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace korva::desktop {

AlertDialogs::~AlertDialogs() {
  close();
}

void AlertDialogs::close() {
  if (!dialog_) return;
  // Disconnected first, so that destroying the dialog cannot call back into this object.
  g_signal_handlers_disconnect_by_data(dialog_, this);
  gtk_window_destroy(GTK_WINDOW(dialog_));
  dialog_ = nullptr;
  shownId_ = 0;
  buttons_ = 0;
}

void AlertDialogs::sync(Runtime& rt) {
  rt_ = &rt;
  const Alert* alert = rt.openAlert();
  if (alert && alert->id == shownId_) return;
  close();
  if (!alert) return;
  shownId_ = alert->id;
  buttons_ = static_cast<int>(alert->buttons.size());
  // The title goes in as an argument of "%s", so a percent sign in it is plain text.
  dialog_ = gtk_message_dialog_new(parent_, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_NONE,
                                   "%s", alert->title.c_str());
  if (!alert->message.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog_), "%s",
                                             alert->message.c_str());
  // Responses count from 1, as pressAlertButton is given them; GTK's own response codes are
  // negative and cannot collide.
  for (int i = 0; i < buttons_; ++i)
    gtk_dialog_add_button(GTK_DIALOG(dialog_), alert->buttons[static_cast<std::size_t>(i)].c_str(),
                          i + 1);
  gtk_window_set_title(GTK_WINDOW(dialog_), alert->title.c_str());
  g_signal_connect(dialog_, "response", G_CALLBACK(onResponse), this);
  g_signal_connect(dialog_, "close-request", G_CALLBACK(onCloseRequest), this);
  gtk_window_present(GTK_WINDOW(dialog_));
}

void AlertDialogs::respond(int index) {
  if (dialog_) gtk_dialog_response(GTK_DIALOG(dialog_), index);
}

void AlertDialogs::onResponse(GtkDialog*, int response, gpointer data) {
  auto* self = static_cast<AlertDialogs*>(data);
  Runtime* rt = self->rt_;
  // Copied now because close() sets shownId_ back to 0.
  int id = self->shownId_;
  // Escape or the window's close: an alert of one button takes it; one of more stays open.
  if (response == GTK_RESPONSE_DELETE_EVENT && self->buttons_ == 1) response = 1;
  if (response < 1 || response > self->buttons_) return;
  self->close();
  // The alert may have closed or given way to another since the dialog was shown; the press then
  // goes nowhere.
  if (rt && rt->openAlert() && rt->openAlert()->id == id) rt->pressAlertButton(response);
}

gboolean AlertDialogs::onCloseRequest(GtkWindow*, gpointer data) {
  auto* self = static_cast<AlertDialogs*>(data);
  // Returning TRUE stops GTK's default handler, which would send the delete response, so the
  // single button is answered directly.
  if (self->buttons_ == 1) onResponse(nullptr, 1, data);
  return TRUE;  // the dialog goes with its alert, not with the window's close button
}

}  // namespace korva::desktop
