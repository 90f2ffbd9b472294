// Addresses from the service opened outside the app: each goes out only when it is http or
// https (`isWebAddress`); any other address does nothing.
#pragma once

#include <string>

namespace korva::win {

// Opens the address in the system browser; false when it was refused or nothing opened it.
bool openWeb(const std::string& url);
// Opens the address in the in-app browser sheet when the platform has one, else in the system
// browser; the runtime logs the call with the address. A phone sheet's options (animated,
// reader mode off) have no meaning on the desktop, which has no sheet and opens the system
// browser.
void openInSheet(const std::string& url);
// Plays the address in the video player.
void playWeb(const std::string& url);

}  // namespace korva::win
