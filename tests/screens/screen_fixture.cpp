/*
 * Puts a complete app on the headless platform before each test body. The constructor builds the
 * harness around a shared text measurer, resets the app state, registers the screens and enters a
 * small starting scene. From there a test opens a screen by name, which also runs the clock, and
 * then searches what was drawn. The helpers for tap targets and pictures are predicates handed to
 * one common search.
 */
#include "screen_fixture.h"

#include "kit/pictures/picture.h"
#include "placeholders.h"

namespace korva::testing {

namespace {
headless::HarnessOptions withMeasurer(const std::shared_ptr<render::PangoTextMeasurer>& m,
                                      const ScreenSetup& setup) {
  headless::HarnessOptions o;
  o.text = m;
  o.device = setup.device;
  o.resourceDir = setup.resourceDir;
  o.today = setup.today;
  return o;
}
}  // namespace

// The measurer is declared before the harness, so it already exists when withMeasurer copies the
// pointer into the options.
ScreenTest::ScreenTest(const ScreenSetup& setup)
    : measurer(std::make_shared<render::PangoTextMeasurer>()), h(withMeasurer(measurer, setup)) {
  resetApp(kBase);
  globals().soffset = 20;
  SceneManager& scenes = h.runtime().scenes();
  screens::registerScreens(scenes);
  scenes.registerScene("test_Start", [] { return std::make_unique<StandIn>(); });
  scenes.moveTo("test_Start");
  h.frames(1);
}

ScreenTest::~ScreenTest() {
  resetApp();
}

void ScreenTest::open(const std::string& name, double ms) {
  // The slide takes 400 ms, so the default advance of 500 ms runs 100 ms past its end.
  h.runtime().scenes().moveTo(name, Effect::SlideLeft, 400);
  h.advance(ms);
}

screens::TemplateScreen* ScreenTest::screen(const std::string& name) {
  return dynamic_cast<screens::TemplateScreen*>(h.runtime().scenes().get(name));
}

Group* ScreenTest::rows() {
  auto* s = dynamic_cast<screens::TemplateScreen*>(h.runtime().scenes().currentScene());
  return s ? s->rowsGroup() : nullptr;
}

double ScreenTest::scrollHeight() {
  auto* s = dynamic_cast<screens::TemplateScreen*>(h.runtime().scenes().currentScene());
  // -1 means no template screen or no scroll view, so it cannot be taken for a height of 0.
  return s && s->scrollView() ? s->scrollView()->scrollHeight() : -1;
}

std::vector<std::shared_ptr<DisplayObject>> ScreenTest::find(
    const Group& root, const std::function<bool(const DisplayObject&)>& pred) {
  return headless::findObjects(root, pred);
}

std::vector<std::string> ScreenTest::texts(const Group& root) {
  return headless::textsBelow(root);
}

std::vector<std::shared_ptr<DisplayObject>> ScreenTest::targets(const Group& root,
                                                                const std::string& key) {
  return find(root, [&](const DisplayObject& o) { return o.fields.contains(key); });
}

std::vector<std::shared_ptr<DisplayObject>> ScreenTest::pictures(const Group& root) {
  return find(root, [](const DisplayObject& o) {
    return o.kind() == ObjectKind::Image && o.name == "picture";
  });
}

std::string demoDocument(const std::string& file) {
  return demo::fixedDocument(std::string(KORVA_DEMO_DIR) + "/" + file, kBase, "1 ene");
}

}  // namespace korva::testing
