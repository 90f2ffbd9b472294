/*
 * Hands out references to one process-wide context, built on first use.
 */
#include "app/context.h"

#include "app/kept_answers.h"

namespace korva {

namespace {
AppContext& current() {
  static AppContext context;
  return context;
}
}  // namespace

AppContext& appContext() {
  return current();
}

void resetAppContext() {
  // Assigns in place, so references from appContext() and globals() stay valid.
  current() = AppContext{};
}

Globals& globals() {
  return current().globals;
}

}  // namespace korva
