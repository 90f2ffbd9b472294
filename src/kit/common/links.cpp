/*
 * Checks each address with `isWebAddress` before the runtime sees it; `openInSheet` chooses
 * between sheet and browser on each call.
 */
#include "kit/common/links.h"

#include "kit/common/values.h"
#include "platform/runtime.h"

namespace korva::win {

bool openWeb(const std::string& url) {
  return isWebAddress(url) && rt().openUrl(url);
}

void openInSheet(const std::string& url) {
  if (!isWebAddress(url)) return;
  if (rt().canShowBrowserSheet())
    rt().showBrowserSheet(url);
  else
    rt().openUrl(url);
}

void playWeb(const std::string& url) {
  if (isWebAddress(url)) rt().playVideo(url);
}

}  // namespace korva::win
