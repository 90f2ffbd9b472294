// The screen parts on a small screen of their own: chrome, the guarded fetch, the show rules
// and back.
#include "app/kept_answers.h"
#include "screen_fixture.h"
#include "screens/screen_parts.h"

namespace korva::testing {
namespace {

using screens::Chrome;
using screens::DocumentFetch;

// A screen made of the parts only: it asks /doc.asp for an object with a `list`, counts what
// it gets, and can be told how its chrome and back look.
struct PartsScreen : Scene {
  // Static because the registered factory builds the scene without arguments: a test sets these
  // before open(), and the scene reads them as it is created, shown or left.
  static inline screens::ChromeOptions chromeOptions;
  static inline screens::BackOptions backOptions;
  static inline screens::ShownRules rules;
  // Runs while the scene is constructed, so before create(). The name it returns is where goBack()
  // leads.
  std::string previous = screens::arrive({.stage = std::nullopt});
  Chrome chrome;
  DocumentFetch fetch;
  int documents = 0;
  std::vector<DocumentFetch::Failure> failures;

  void create() override {
    // A copy, because the handler captures `this`: stored in the static options, it would outlive
    // the scene it points to.
    auto o = chromeOptions;
    o.onBack = [this](TapEvent&) { return screens::goBack(previous, backOptions); };
    chrome = screens::buildChrome(*this, o);
    fetch.start(
        kBase + "/doc.asp", screens::objectWithList("list"), [this](Json) { ++documents; },
        [this](DocumentFetch::Failure f) { failures.push_back(f); });
  }
  void show(Phase p) override {
    // Acting on one phase only applies the rules and the retry once per showing. On the first
    // showing the request from create() has not been dropped, so nothing is asked twice.
    if (p != Phase::Did) return;
    screens::shown(rules);
    if (fetch.interrupted()) fetch.retry();
  }
  void hide(Phase p) override {
    // Dropping at Will, not Did, ends the wait as the slide begins. A drop with an answer pending
    // is what interrupted() reports at the next show.
    if (p == Phase::Will) fetch.drop();
  }
};

class PartsTest : public ScreenTest {
 protected:
  // The options are static and outlive each test, so they are set afresh here; otherwise one
  // test's chrome or rules would carry into the next.
  PartsTest() {
    PartsScreen::chromeOptions = {.title = "partes"};
    PartsScreen::backOptions = {};
    PartsScreen::rules = {};
    h.runtime().scenes().registerScene("test_Parts",
                                       [] { return std::make_unique<PartsScreen>(); });
    h.runtime().scenes().registerScene("test_Other", [] { return std::make_unique<StandIn>(); });
  }
  // Looks the screen up by name, so it is found while another scene covers it. The pointer is good
  // only until the scene is removed.
  PartsScreen* parts() {
    return dynamic_cast<PartsScreen*>(h.runtime().scenes().get("test_Parts"));
  }
  // Call before open(), since create() sends the request at once.
  void answer(const std::string& body, int status = 200, double delayMs = 0) {
    h.http().route({"/doc.asp", status, body, delayMs});
  }
};

TEST_F(PartsTest, ChromePutsTheBarOverAScrollViewBelowIt) {
  h.runtime().setStageBackground({1, 0, 0, 1});
  answer(R"({"list":[1]})");
  open("test_Parts");
  // The screen asked to keep the stage colour.
  EXPECT_EQ(h.runtime().stageBackground, (Color{1, 0, 0, 1}));
  Chrome& c = parts()->chrome;
  ASSERT_NE(c.bar, nullptr);
  ASSERT_NE(c.title(), nullptr);
  EXPECT_EQ(c.title()->text(), "PARTES");
  EXPECT_EQ(c.scroll->y, 64);
  // The bar takes 64 of the 667 points of height, which leaves 603 for the scroll view.
  EXPECT_EQ(c.scroll->viewHeight(), 667 - 64);
  EXPECT_EQ(c.scroll->scrollHeight(), 2000);

  PartsScreen::chromeOptions = {.bar = false, .scrollTop = 0.0, .scrollBackground = Color{0, 0, 1}};
  // The chrome is built once, in create(), so new options need a new scene. `c` refers into the
  // removed one and must not be used from here on.
  h.runtime().scenes().remove("test_Parts");
  h.frames(1);
  open("test_Parts");
  Chrome& bare = parts()->chrome;
  EXPECT_EQ(bare.bar, nullptr);
  EXPECT_EQ(bare.title(), nullptr);
  EXPECT_EQ(bare.scroll->y, 0);
  EXPECT_EQ(bare.scroll->viewHeight(), 667);
  EXPECT_EQ(bare.scroll->background.kind, Paint::Kind::Solid);
}

TEST_F(PartsTest, TheFetchDeliversTheExpectedDocumentOnceAndReportsEveryOtherOutcome) {
  using F = DocumentFetch::Failure;
  struct Case {
    std::string body;
    int status;
    bool online;
    int documents;
    std::vector<F> failures;
    // Empties the store before the screen opens. The cases share it and their order matters:
    // without this the last one would be given the kept answer instead of failing as Offline.
    bool forgetKept = false;
  } cases[] = {
      {R"({"list":[1,2]})", 200, true, 1, {}},
      {R"({"list":[1,2]})", 500, true, 0, {F::Error}},
      {"<html>busy</html>", 200, true, 0, {F::NotTheDocument}},
      {R"({"list":{}})", 200, true, 0, {F::NotTheDocument}},
      // Offline: the first case's answer, kept; with nothing kept, the failure.
      {R"({"list":[1]})", 200, false, 1, {}},
      {R"({"list":[1]})", 200, false, 0, {F::Offline}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body + " " + std::to_string(c.status));
    if (c.forgetKept) kept::store().clear();
    h.http().clearRoutes();
    answer(c.body, c.status);
    h.prober().online = c.online;
    // The request log grows across the cases, so each compares with the count before it: one more
    // online, none offline, even when a kept answer is delivered.
    std::size_t asked = requests().size();
    open("test_Parts");
    EXPECT_EQ(requests().size(), asked + (c.online ? 1 : 0));
    EXPECT_EQ(parts()->documents, c.documents);
    EXPECT_EQ(parts()->failures, c.failures);
    EXPECT_FALSE(h.runtime().activityIndicator());
    h.runtime().scenes().remove("test_Parts");
    h.frames(1);
  }
}

// Leaving the screen before the answer came turns the indicator off at once; the late answer
// builds nothing, and the screen asks again when it shows next.
TEST_F(PartsTest, LeavingDropsThePendingAnswerAndReturningAsksAgain) {
  answer(R"({"list":[1]})", 200, 5000);
  open("test_Parts");
  EXPECT_TRUE(h.runtime().activityIndicator());
  h.runtime().scenes().moveTo("test_Other", Effect::SlideLeft, 400);
  // One frame into a 400 ms slide, so the indicator must go off at its start, not its end.
  h.frames(1);
  EXPECT_FALSE(h.runtime().activityIndicator());
  h.advance(6000);
  EXPECT_EQ(parts()->documents, 0);
  EXPECT_FALSE(h.runtime().activityIndicator());

  h.http().clearRoutes();
  answer(R"({"list":[1]})");
  h.runtime().scenes().currentScene()->close();
  h.advance(500);
  // One request from create() and one from the retry on return; the single document is the second
  // answer, as the first was dropped.
  EXPECT_EQ(requests().size(), 2u);
  EXPECT_EQ(parts()->documents, 1);
}

// Removal drops the answer too: the indicator does not spin on over the next screen.
TEST_F(PartsTest, RemovalDropsThePendingAnswer) {
  answer(R"({"list":[1]})", 200, 5000);
  open("test_Parts");
  h.runtime().scenes().moveTo("test_Start", Effect::SlideRight, 400);
  // Outlasts the 400 ms slide, so the screen has been left before it is removed.
  h.advance(450);
  h.runtime().scenes().remove("test_Parts");
  h.frames(1);
  EXPECT_FALSE(h.runtime().activityIndicator());
  h.advance(6000);
  EXPECT_FALSE(h.runtime().activityIndicator());
}

TEST_F(PartsTest, AFetchStartedAgainCountsOnlyTheLatestAnswer) {
  answer(R"({"list":[1]})", 200, 300);
  open("test_Parts", 100);
  // The first answer takes 300 ms and is still pending here. The 1000 ms that follow cover both
  // answers, yet one document is counted.
  parts()->fetch.retry();
  h.advance(1000);
  EXPECT_EQ(requests().size(), 2u);
  EXPECT_EQ(parts()->documents, 1);
}

TEST_F(PartsTest, ShownRulesRemoveTheScreenLeftBehindAndSetTheStatusBar) {
  answer(R"({"list":[1]})");
  PartsScreen::rules = {.removes = {screens::scene::Team}, .statusBar = false};
  h.runtime().scenes().registerScene("scene_Team", [] { return std::make_unique<StandIn>(); });
  open("test_Parts");
  EXPECT_TRUE(globals().isReady);
  EXPECT_FALSE(h.runtime().statusBar().shown);
  open("scene_Team");
  // Turned on by hand, so that finding it off after the close shows the rules were applied again
  // on return. The first showing came before scene_Team was opened and had nothing to remove.
  h.runtime().setStatusBar(true);
  h.runtime().scenes().currentScene()->close();
  h.advance(500);
  EXPECT_FALSE(h.runtime().scenes().isLoaded("scene_Team"));
  EXPECT_FALSE(h.runtime().statusBar().shown);
}

TEST_F(PartsTest, BackSlidesToThePreviousScreenWithItsOwnTimeAndTweenRule) {
  answer(R"({"list":[1]})");
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    PartsScreen::backOptions = {.ms = 300, .cancelTweens = cancel};
    open("test_Parts");
    auto dot = h.runtime().stage().addRect(0, 0, 1, 1);
    // At 2000 ms this tween is far from done when counted two frames after the tap, so a count of
    // 0 means that going back cancelled it.
    h.runtime().tweens().to(dot, {.x = 100.0, .time = 2000});
    h.tap(22, 42);  // the back arrow
    h.frames(2);
    auto moves = logged("scene");
    EXPECT_EQ(moves.back()["move"], "test_Start");
    EXPECT_EQ(moves.back()["effect"], "slideRight");
    EXPECT_EQ(moves.back()["time"], 300);
    EXPECT_EQ(h.runtime().tweens().count(), cancel ? 0u : 1u);
    h.advance(400);
    EXPECT_EQ(h.runtime().scenes().current(), "test_Start");
    dot->remove();
    // With `cancel` false the dot's tween is still running; the dot is on the stage, not in the
    // scene, so removing the screen is not relied on to clear either.
    h.runtime().tweens().cancelAll();
    h.runtime().scenes().remove("test_Parts");
    h.frames(1);
  }
}

}  // namespace
}  // namespace korva::testing
