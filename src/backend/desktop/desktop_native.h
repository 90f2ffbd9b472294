// What the desktop offers outside the app's own drawing: addresses and videos open through the
// desktop's URI launcher (GIO's default handler, the desktop portal inside a sandbox), with
// xdg-open as the last resort; sharing copies the text and the link to the clipboard and says
// so in a toast (the desktop has no share portal).
#pragma once

#include <functional>
#include <set>
#include <string>

#include "backend/desktop/launcher.h"
#include "platform/services.h"

namespace korva::desktop {

class DesktopNative : public NativeUi {
 public:
  // The outside world, replaceable in tests.
  struct Hooks {
    Spawner spawn = spawnDetached;
    std::function<std::string(const std::string&)> findProgram = desktop::findProgram;
    std::function<bool(const std::string&)> setClipboard;  // default: the display's clipboard
    std::function<void(const std::string&)> toast;         // a short message in the window
    // Opens an address with the desktop's handler for it; default: GIO's launcher.
    std::function<bool(const std::string&)> launch;
  };

  explicit DesktopNative(Hooks hooks);

  // Addresses from the service: only http and https open; a trusted address opens as well.
  bool openUrl(const std::string& url) override;
  // Marks an address of the app's own configuration (social links, mail) as trusted, so that
  // openUrl opens it whatever its scheme.
  void trust(const std::string& url) { trusted_.insert(url); }
  // Opens an address of the app's own configuration: any scheme, never one that reads as an
  // option (a leading "-") or holds control characters.
  bool openTrusted(const std::string& url);

  // There is no in-app browser on the desktop; an address shown anyway opens in the browser.
  bool canShowBrowserSheet() override { return false; }
  void showBrowserSheet(const std::string& url) override { openUrl(url); }

  // Copies the text and the link (or else the picture's path) to the clipboard and says so in a
  // toast.
  void share(const std::string& message, const std::string& url,
             const std::string& imagePath) override;
  // Plays an http or https video in the system's player for it (the URI launcher).
  void playVideo(const std::string& url) override;

  void exitApp() override { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }

 private:
  Hooks hooks_;
  std::set<std::string> trusted_;
  bool exitRequested_ = false;
  bool open(const std::string& url);
};

}  // namespace korva::desktop
