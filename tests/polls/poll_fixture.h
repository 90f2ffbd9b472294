// The polls and banners on the headless platform: fresh app state, a content service answered by
// fake routes, Pango text metrics, and a home-like scene with a scroll view and a notification
// layer whose click handler hands the poll taps over as the home dispatch does. Stand-ins wait
// under the names of the screens that notifications move to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app_support.h"
#include "backend/headless/harness.h"
#include "render/text_layout.h"

namespace korva::testing {

inline const std::string kBase = "http://league.test";

class PollHome : public Scene {
 public:
  void create() override;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<Group> layer;
};

class PollTest : public ::testing::Test {
 public:
  // Objects under `root` (depth first) that satisfy `pred`; by name; the texts in tree order.
  static std::vector<std::shared_ptr<DisplayObject>> find(
      const Group& root, const std::function<bool(const DisplayObject&)>& pred);
  static std::vector<std::shared_ptr<DisplayObject>> named(const Group& root,
                                                           const std::string& name);
  static std::vector<std::string> texts(const Group& root);
  static bool hasText(const Group& root, const std::string& s);

 protected:
  PollTest();
  ~PollTest() override;

  Group& content() { return home_->scroll->content(); }
  const std::shared_ptr<Group>& layer() { return home_->layer; }
  // The home click dispatch, as far as the polls go: "P", "K", "VOTE" and "VOTE2" go to the
  // poll handler with the held document; every tap is handled.
  TapListener listener();
  int clicks = 0;  // taps the dispatch received

  // Puts a group built by a poll builder into the scroll content.
  std::shared_ptr<Group> add(std::shared_ptr<Group> g);
  // Asks for a picture poll card's picture as the feed does (kind "K", through the loader).
  void pictureCard(const Json& item, int idx, double top);
  // A file in the temporary directory under the safe name of `name`.
  void cacheFile(const std::string& name);
  bool marker(const std::string& nr);

  // A tap at the screen centre of an object (hit-tested for real).
  void tapOn(const DisplayObject& obj) { h.tapOn(obj); }
  std::vector<std::string> requests() { return h.http().requests(); }
  double width() const { return 375; }

  Json doc = Json::object();  // the home document the screen holds
  std::shared_ptr<render::PangoTextMeasurer> measurer;
  headless::Harness h;

 private:
  PollHome* home_ = nullptr;
};

}  // namespace korva::testing
