#include "screen_fixture.h"

#include <fstream>
#include <sstream>

#include "kit/images.h"

namespace korva::testing {

namespace {
headless::HarnessOptions withMeasurer(const std::shared_ptr<render::PangoTextMeasurer>& m) {
  headless::HarnessOptions o;
  o.text = m;
  return o;
}
}  // namespace

ScreenTest::ScreenTest()
    : measurer(std::make_shared<render::PangoTextMeasurer>()), h(withMeasurer(measurer)) {
  globals() = Globals{};
  service::configure(kBase, "");
  globals().soffset = 20;
  globals().urlFotos = service::urlFotos();
  SceneManager& scenes = h.runtime().scenes();
  screens::registerScreens(scenes);
  scenes.registerScene("test_Start", [] { return std::make_unique<StandIn>(); });
  scenes.gotoScene("test_Start");
  h.frames(1);
}

ScreenTest::~ScreenTest() {
  win::pollBuilders() = {};
  service::configure("", "");
}

void ScreenTest::open(const std::string& name, double ms) {
  h.runtime().scenes().gotoScene(name, Effect::SlideLeft, 400);
  h.advance(ms);
}

screens::TemplateScreen* ScreenTest::screen(const std::string& name) {
  return dynamic_cast<screens::TemplateScreen*>(h.runtime().scenes().get(name));
}

Group* ScreenTest::rows() {
  auto* s = dynamic_cast<screens::TemplateScreen*>(h.runtime().scenes().current());
  return s ? s->rowsGroup() : nullptr;
}

double ScreenTest::scrollHeight() {
  auto* s = dynamic_cast<screens::TemplateScreen*>(h.runtime().scenes().current());
  return s && s->scrollView() ? s->scrollView()->scrollHeight() : -1;
}

std::vector<std::shared_ptr<DisplayObject>> ScreenTest::find(
    const Group& root, const std::function<bool(const DisplayObject&)>& pred) {
  std::vector<std::shared_ptr<DisplayObject>> out;
  std::function<void(const Group&)> walk = [&](const Group& g) {
    for (const auto& c : g.children()) {
      if (pred(*c)) out.push_back(c);
      if (c->kind() == ObjectKind::Group || c->kind() == ObjectKind::ScrollView)
        walk(static_cast<const Group&>(*c));
    }
  };
  walk(root);
  return out;
}

std::vector<std::string> ScreenTest::texts(const Group& root) {
  std::vector<std::string> out;
  for (const auto& t : find(root, [](const DisplayObject& o) { return o.kind() == ObjectKind::Text; }))
    out.push_back(static_cast<const Text&>(*t).text());
  return out;
}

std::vector<std::shared_ptr<DisplayObject>> ScreenTest::targets(const Group& root, const std::string& key) {
  return find(root, [&](const DisplayObject& o) { return o.fields.contains(key); });
}

std::vector<std::shared_ptr<DisplayObject>> ScreenTest::pictures(const Group& root) {
  return find(root, [](const DisplayObject& o) { return o.kind() == ObjectKind::Image && o.name == "picture"; });
}

void ScreenTest::tapOn(const DisplayObject& obj) {
  Bounds b = obj.contentBounds();
  h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

std::vector<Json> ScreenTest::logged(const std::string& kind) {
  std::vector<Json> out;
  for (const auto& e : h.runtime().logEntries())
    if (e.kind == kind) out.push_back(e.data);
  return out;
}

std::string demoDocument(const std::string& file) {
  std::ifstream in(std::string(KORVA_DEMO_DIR) + "/" + file);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  for (std::size_t at; (at = s.find("{{BASE}}")) != std::string::npos;) s.replace(at, 8, kBase);
  for (std::size_t at; (at = s.find("{{DATE")) != std::string::npos;) {
    std::size_t end = s.find("}}", at);
    if (end == std::string::npos) break;
    s.replace(at, end + 2 - at, "1 ene");
  }
  return s;
}

}  // namespace korva::testing
