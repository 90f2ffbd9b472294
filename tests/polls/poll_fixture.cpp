/*
 * Runs one headless app per test and lets the test act on it and look at it. The constructor
 * resets the app state, registers a factory that keeps a raw pointer to the home-like scene, and
 * moves there; the content, layer and picture helpers go through that pointer, so they need the
 * scene to exist. Taps reach the listener, which hands poll taps on with the test's `doc`, and the
 * search helpers read the resulting tree.
 */
#include "poll_fixture.h"

#include <fstream>

#include "app/loadsave.h"
#include "app/service.h"
#include "kit/common/values.h"
#include "kit/home/home_poll_art.h"
#include "kit/home/home_poll_vote.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"

namespace korva::testing {

namespace {

headless::HarnessOptions withMeasurer(const std::shared_ptr<render::PangoTextMeasurer>& m) {
  headless::HarnessOptions o;
  o.text = m;
  return o;
}

}  // namespace

void PollHome::create() {
  const DeviceInfo& d = rt().device();
  scroll = makeScrollView(
      {.width = d.contentWidth, .height = d.contentHeight, .background = Paint::none()});
  view().insert(scroll);
  layer = view().addGroup();
  layer->name = "notificationLayer";
}

// `measurer` is declared before `h` in the class, so it is already built when the harness options
// copy it; swapping the two members would break this.
PollTest::PollTest()
    : measurer(std::make_shared<render::PangoTextMeasurer>()), h(withMeasurer(measurer)) {
  resetApp(kBase);
  globals().soffset = 20;
  globals().urlFotos = service::urlFotos();
  SceneManager& scenes = h.runtime().scenes();
  scenes.registerScene("test_Home", [this] {
    auto s = std::make_unique<PollHome>();
    home_ = s.get();
    return s;
  });
  for (const char* name :
       {"scene_Cal5", "scene_Team", "scene_Playlist", "sceneNewsV6", "sceneWeb", "scene_Box"})
    scenes.registerScene(name, [] { return std::make_unique<StandIn>(); });
  scenes.moveTo("test_Home");
  h.frames(1);
  win::installPicturePolls();  // as the home screen does
}

PollTest::~PollTest() {
  resetApp();
}

TapListener PollTest::listener() {
  // `doc` is read when the tap comes, so the handler works on the document the test holds then.
  return [this](TapEvent& e) {
    ++clicks;
    std::string tipo = e.target ? e.target->fieldText("tipo") : "";
    if (tipo == "P" || tipo == "K" || tipo == "VOTE" || tipo == "VOTE2")
      win::homePollTap(e, doc, content());
    return true;
  };
}

std::shared_ptr<Group> PollTest::add(std::shared_ptr<Group> g) {
  content().insert(g);
  return g;
}

void PollTest::pictureCard(const Json& item, int idx, double top) {
  // This `h` hides the harness. The picture is placed by its centre: top 100 and height 200 give y
  // 200.
  double h =
      win::sizeRule(win::number(item, "ww"), win::number(item, "hh"), width() - globals().margin);
  win::requestPicture(win::itemPicture(item, idx, {width() / 2, top + h / 2},
                                       home_->scroll->contentGroup(), "K", listener()),
                      win::Completion::Net);
}

void PollTest::cacheFile(const std::string& name) {
  // The stream is a temporary closed at the end of the statement, so the file is complete on
  // return.
  std::ofstream(h.dirs().temporary + "/" + loadsave::safeFileName(name)) << "picture";
}

bool PollTest::marker(const std::string& nr) {
  return loadsave::fileExists(nr + ".json", BaseDir::Temporary);
}

std::vector<std::shared_ptr<DisplayObject>> PollTest::find(
    const Group& root, const std::function<bool(const DisplayObject&)>& pred) {
  return headless::findObjects(root, pred);
}

std::vector<std::shared_ptr<DisplayObject>> PollTest::named(const Group& root,
                                                            const std::string& name) {
  return find(root, [&](const DisplayObject& o) { return o.name == name; });
}

std::vector<std::string> PollTest::texts(const Group& root) {
  return headless::textsBelow(root);
}

bool PollTest::hasText(const Group& root, const std::string& s) {
  auto all = texts(root);
  return std::find(all.begin(), all.end(), s) != all.end();
}

}  // namespace korva::testing
