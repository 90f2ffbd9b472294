// What every app-level test fixture shares: one reset of the app's state and one stand-in screen.
#pragma once

#include <string>

#include "app/context.h"
#include "app/service.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace korva::testing {

// A fresh app context (shared state, poll builders, menu handles) with the content service at
// `base` ("" for none) and `urlFotos` set from it, as start-up leaves them.
inline void resetApp(const std::string& base = "") {
  resetAppContext();
  service::configure(base, "");
  if (!base.empty()) globals().urlFotos = service::urlFotos();
}

// A screen that only stands there: the start of moves, and a stand-in for screens not under
// test. Loading marks the template's `isReady` false, show "did" true; `close` goes back to
// where it came from and counts.
class StandIn : public Scene {
 public:
  static inline int closes = 0;
  StandIn() : previous(rt().scenes().current()) { globals().isReady = false; }
  void show(Phase phase) override {
    if (phase == Phase::Did) globals().isReady = true;
  }
  void close() override {
    ++closes;
    rt().scenes().moveTo(previous, Effect::SlideRight, 400);
  }
  std::string previous;
};

}  // namespace korva::testing
