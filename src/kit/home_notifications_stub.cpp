// PROVISIONAL: stands in for the in-app notifications until their own implementation replaces
// this file; it shows no banner and opens nothing.
#include "kit/home_notifications.h"

namespace korva::win {

void notifications(const Json&, const std::shared_ptr<Group>&) {}

}  // namespace korva::win
