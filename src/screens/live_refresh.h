// Keeps the scores of games in progress moving on a screen that shows them: every period, while
// the screen shows and a game it shows is live, the screen's document is asked again quietly
// (no indicator, no alert; nothing while offline). The screen says when it shows and whether a
// live game is among what it shows; the part starts and stops its timer by itself.
#pragma once

#include <functional>

#include "platform/timing.h"
#include "platform/types.h"

namespace korva::screens {

class LiveRefresh {
 public:
  // Every `periodMs` (0 or less: never) while shown and live, `ask` runs.
  LiveRefresh(double periodMs, std::function<void()> ask);
  ~LiveRefresh();
  LiveRefresh(const LiveRefresh&) = delete;
  LiveRefresh& operator=(const LiveRefresh&) = delete;

  void setShown(bool shown);
  void setLive(bool live);
  bool running() const { return timer_ != 0; }

 private:
  double periodMs_;
  std::function<void()> ask_;
  bool shown_ = false, live_ = false;
  TimerId timer_ = 0;
  void update();
};

// Whether a list of games holds one in progress: `key` ("s1" on the home strip, "lv" in the
// calendar) is "Y".
bool anyLive(const Json& games, const char* key);

}  // namespace korva::screens
