// The home screen on the headless backend: fresh app state, a content service of fake routes,
// a resource folder with a few team logos, stand-in screens that record the moves to them, and
// helpers to find, scroll to and tap what the feed drew.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/settings.h"
#include "app_support.h"
#include "backend/headless/harness.h"
#include "pictures.h"
#include "screens/scene_HomeV2.h"

namespace korva::testing {

// The demo home document with its placeholders filled in.
Json demoHomeJson();
// The same without its in-app notifications (their banners cover the bar), as the document
// text; `edit` may change it first.
std::string demoHome(const std::function<void(Json&)>& edit = {});

class HomeApp {
 public:
  explicit HomeApp(const std::string& device = "ios");
  ~HomeApp();
  HomeApp(const HomeApp&) = delete;
  HomeApp& operator=(const HomeApp&) = delete;

  // Serves `body` as the home document, starts the app and lets the feed be built.
  void start(const std::string& body);
  // The same without waiting: the app has started, the fetch is 150 ms away.
  void launch(const std::string& body);

  screens::scene_HomeV2& home();
  std::string current() { return h.runtime().scenes().current(); }
  std::vector<Json> logged(const std::string& kind);
  // Moves asked of the scene manager that it carried out, by target name.
  std::vector<std::string> moves();
  // Objects named `name` below `root`, in drawing order.
  static std::vector<std::shared_ptr<DisplayObject>> find(const Group& root,
                                                          const std::string& name);
  // Scrolls the feed so that the content point y shows at screen y 400, then taps there.
  void tapFeed(double x, double y);
  // A tap on the side-menu row `row` (from 1), the menu being open.
  void tapMenuRow(int row);

  Settings settings;
  headless::Harness h;
  // Screens with a stand-in; the others are not registered.
  static const std::vector<std::string> kStandIns;
};

class HomeTest : public ::testing::Test, public HomeApp {
 protected:
  explicit HomeTest(const std::string& device = "ios") : HomeApp(device) {}
};

}  // namespace korva::testing
