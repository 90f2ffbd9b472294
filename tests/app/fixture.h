// A headless platform with fresh app state: the defaults of globals and a content service.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "app/service.h"
#include "app_support.h"
#include "backend/headless/harness.h"

namespace korva::testing {

inline headless::HarnessOptions onDevice(const std::string& device) {
  headless::HarnessOptions o;
  o.device = device;
  return o;
}

class AppTest : public ::testing::Test {
 protected:
  explicit AppTest(headless::HarnessOptions options = {}) : h(std::move(options)) {
    resetApp("http://league.test");
  }
  ~AppTest() override { resetApp(); }

  // The log entries of one kind, in order.
  std::vector<Json> logged(const std::string& kind) {
    std::vector<Json> out;
    for (const auto& e : h.runtime().logEntries())
      if (e.kind == kind) out.push_back(e.data);
    return out;
  }
  // The messages of the alerts shown (not the button presses).
  std::vector<std::string> alertMessages() {
    std::vector<std::string> out;
    for (const auto& a : logged("alert"))
      if (a.contains("message")) out.push_back(a["message"].get<std::string>());
    return out;
  }

  headless::Harness h;
};

}  // namespace korva::testing
