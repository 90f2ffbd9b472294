// Screens on the headless platform: fresh app state, a content service answered by fake routes,
// Pango text metrics, a tiny starting screen to move from, and helpers to find what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/service.h"
#include "app_support.h"
#include "backend/headless/harness.h"
#include "pictures.h"
#include "render/text_layout.h"
#include "screens/routes.h"
#include "screens/template_screen.h"

namespace korva::testing {

inline const std::string kBase = "http://league.test";

// The harness a screen test runs on: the phone profile and the resource folder (none: no
// shipped images, no team.json).
struct ScreenSetup {
  std::string device = "ios";
  std::string resourceDir;
  LocalDate today{2026, 12, 22};
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : ScreenTest(ScreenSetup{}) {}
  // With the app's images in `resourceDir` (KORVA_RES_DIR for the generated ones).
  explicit ScreenTest(const std::string& resourceDir)
      : ScreenTest(ScreenSetup{.resourceDir = resourceDir}) {}
  explicit ScreenTest(const ScreenSetup& setup);
  ~ScreenTest() override;

  // Moves from the starting screen to `name` and lets the slide and the answer finish.
  void open(const std::string& name, double ms = 500);
  screens::TemplateScreen* screen(const std::string& name);
  // The row group the current screen built (null when nothing was built).
  Group* rows();
  double scrollHeight();

  // Objects under `root` (depth first) that satisfy `pred`.
  static std::vector<std::shared_ptr<DisplayObject>> find(
      const Group& root, const std::function<bool(const DisplayObject&)>& pred);
  // The texts under `root`, in tree order.
  static std::vector<std::string> texts(const Group& root);
  // The objects under `root` carrying tap field `key`.
  static std::vector<std::shared_ptr<DisplayObject>> targets(const Group& root,
                                                             const std::string& key = "idx");
  // The pictures (images named "picture") under `root`.
  static std::vector<std::shared_ptr<DisplayObject>> pictures(const Group& root);
  // A tap at the screen centre of an object.
  void tapOn(const DisplayObject& obj) { h.tapOn(obj); }
  // Entries of the runtime log of one kind.
  std::vector<Json> logged(const std::string& kind) { return h.logged(kind); }
  std::vector<std::string> requests() { return h.http().requests(); }

  std::shared_ptr<render::PangoTextMeasurer> measurer;
  headless::Harness h;
};

// A demo document of the league with its placeholders filled: {{BASE}} becomes kBase and every
// {{DATE...}} a fixed date text.
std::string demoDocument(const std::string& file);

}  // namespace korva::testing
