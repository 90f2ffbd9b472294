// Hostile answers of the content service — nesting thousands of levels deep, key floods, an
// absurdly long title, a body of one huge string — for the home screen, a list screen and a
// notification: the app keeps running, the screen stays empty or shows what it can with texts
// cut, and the next good document is shown as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../home/fixture.h"
#include "../screens/screen_fixture.h"
#include "driver/script.h"
#include "launch/options.h"
#include "platform/json_read.h"

namespace korva::testing {
namespace {

using driver::ParsedScript;
using driver::parseScript;

constexpr const char* kValueMark = "\"@@VALUE@@\"";
constexpr const char* kMembersMark = "\"@@MEMBERS@@\":0";

std::string nestedArrays(std::size_t levels, const char* open = "[", const char* close = "]") {
  std::string s;
  s.reserve(levels *
            (std::char_traits<char>::length(open) + std::char_traits<char>::length(close)));
  for (std::size_t i = 0; i < levels; ++i) s += open;
  for (std::size_t i = 0; i < levels; ++i) s += close;
  return s;
}

std::string manyMembers(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ',';
    s += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
  }
  return s;
}

std::string words(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += i ? " palabra" : "Palabra";
  return s;
}

void replaceOnce(std::string& text, const std::string& mark, const std::string& with) {
  std::size_t at = text.find(mark);
  ASSERT_NE(at, std::string::npos) << mark;
  text.replace(at, mark.size(), with);
}

enum class Expect { Refused, Shown, Cut };

struct Hostile {
  const char* name;
  Expect expect;
};

const Hostile kCases[] = {
    {"nesting 10,000 levels in an item", Expect::Refused},
    {"nesting 1,500,000 levels as the body", Expect::Refused},
    {"120,000 keys in an item", Expect::Shown},
    {"a title of 5,000 words", Expect::Cut},
    {"a body of 8 MiB of one string", Expect::Refused},
};

// The text of a hostile case made from a good document `doc`: `item` (inside doc) is the object
// that the hostile part goes into, `titled` (inside doc) the one whose title becomes 5,000 words.
std::string hostileText(const Hostile& c, Json& doc, Json& item, Json& titled) {
  std::string name = c.name;
  if (name.find("10,000") != std::string::npos) {
    item["extra"] = "@@VALUE@@";
    std::string text = doc.dump();
    replaceOnce(text, kValueMark, nestedArrays(10000, "{\"a\":[", "]}"));
    return text;
  }
  if (name.find("1,500,000") != std::string::npos) return nestedArrays(1500000, "[ ", "] ");
  if (name.find("120,000") != std::string::npos) {
    item["@@MEMBERS@@"] = 0;
    std::string text = doc.dump();
    replaceOnce(text, kMembersMark, manyMembers(120000));
    return text;
  }
  if (name.find("5,000") != std::string::npos) {
    titled["title"] = words(5000);
    return doc.dump();
  }
  return "\"" + std::string((std::size_t{8} << 20) - 2, 'x') + "\"";
}

// --- the home screen ---------------------------------------------------------------------------

class HostileHome : public HomeTest, public ::testing::WithParamInterface<Hostile> {
 protected:
  Group& content() { return home().scrollView()->content(); }
  // The news slots of the feed.
  std::size_t slots() {
    if (content().numChildren() < 3) return 0;
    return find(static_cast<Group&>(*content().child(2)), "slot").size();
  }
  std::vector<std::shared_ptr<DisplayObject>> banners() {
    return find(h.runtime().stage(), "banner");
  }
};

TEST_P(HostileHome, StaysUpAndShowsTheNextGoodDocument) {
  const Hostile& c = GetParam();
  Json good = parseJson(demoHome());
  good["anot"] = Json::array({{{"nr", "8001"},
                               {"title", "Juego de Estrellas"},
                               {"descrip", "Vota a los quintetos"},
                               {"type", "HTML1"},
                               {"url", "1"},
                               {"sn", "1"}}});
  Json bad = good;
  if (c.expect == Expect::Cut) bad["news"][0]["title"] = words(5000);
  start(hostileText(c, bad, bad["news"][0], bad["anot"][0]));
  h.advance(3000);  // the banners drop in
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_EQ(current(), "scene_HomeV2");
  const std::size_t hostileSlots = slots();
  switch (c.expect) {
    case Expect::Refused:
      EXPECT_EQ(hostileSlots, 0u) << "a refused document builds no feed";
      EXPECT_TRUE(banners().empty());
      break;
    case Expect::Shown:
      EXPECT_GT(hostileSlots, 0u);
      break;
    case Expect::Cut: {
      EXPECT_GT(hostileSlots, 0u);
      auto shown = banners();
      EXPECT_FALSE(shown.empty());
      // Two lines of title at most: the banner stays a banner, clear of most of the screen.
      for (const auto& b : shown)
        EXPECT_LT(b->height(), h.runtime().device().contentHeight / 4) << "banner height";
      auto cut = headless::findObjects(h.runtime().stage(), [](const DisplayObject& o) {
        auto* text = dynamic_cast<const Text*>(&o);
        return text && text->ellipsized();
      });
      EXPECT_GE(cut.size(), 2u) << "the long titles are shown shortened";
      break;
    }
  }

  // The next good document: the home screen made anew, as at the next start.
  SceneManager& scenes = h.runtime().scenes();
  scenes.moveTo("scene_Standing");
  h.advance(600);
  scenes.remove("scene_HomeV2");
  h.http().clearRoutes();
  h.http().route("/files/fotos/", "picture");
  h.http().route("/app_krv4/home_jsonV24.asp", good.dump());
  scenes.moveTo("scene_HomeV2");
  h.advance(3000);
  ASSERT_EQ(current(), "scene_HomeV2");
  EXPECT_GT(slots(), 0u);
  if (c.expect != Expect::Refused) {
    EXPECT_EQ(hostileSlots, slots()) << "the same feed";
  }
  EXPECT_FALSE(banners().empty());
  EXPECT_FALSE(h.runtime().activityIndicator());
}

INSTANTIATE_TEST_SUITE_P(Documents, HostileHome, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// --- a list screen (the video playlist) -------------------------------------------------------

class HostileList : public ScreenTest, public ::testing::WithParamInterface<Hostile> {
 protected:
  std::size_t rowCount() {
    Group* g = rows();
    return g ? targets(*g).size() : 0;
  }
};

TEST_P(HostileList, StaysUpAndShowsTheNextGoodDocument) {
  const Hostile& c = GetParam();
  h.http().route("/files/fotos/", "thumbnail");
  const std::string goodText = demoDocument("app_krv4/playlist_json.json");
  Json good = parseJson(goodText);
  ASSERT_TRUE(good.is_object());
  Json bad = good;
  Json& snippet = bad["items"][0]["snippet"];
  h.http().route("/app_krv4/playlist_json.asp", hostileText(c, bad, snippet, snippet));
  open("scene_Playlist", 1500);
  EXPECT_FALSE(h.runtime().activityIndicator());
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Playlist");
  if (c.expect == Expect::Refused) {
    EXPECT_EQ(rowCount(), 0u);
  } else {
    EXPECT_GT(rowCount(), 0u);
  }
  if (c.expect == Expect::Cut) {
    ASSERT_NE(rows(), nullptr);
    auto cut = find(*rows(), [](const DisplayObject& o) {
      auto* t = dynamic_cast<const Text*>(&o);
      return t && t->ellipsized();
    });
    EXPECT_FALSE(cut.empty()) << "the long title is shown shortened";
  }
  h.runtime().scenes().get("scene_Playlist")->close();
  h.advance(600);

  // Gone back, the screen is removed; the next visit asks again and gets a good document.
  h.runtime().scenes().remove("scene_Playlist");
  h.http().clearRoutes();
  h.http().route("/files/fotos/", "thumbnail");
  h.http().route("/app_krv4/playlist_json.asp", goodText);
  open("scene_Playlist", 1500);
  ASSERT_EQ(h.runtime().scenes().current(), "scene_Playlist");
  EXPECT_GT(rowCount(), 0u);
  EXPECT_FALSE(h.runtime().activityIndicator());
}

INSTANTIATE_TEST_SUITE_P(Documents, HostileList, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// --- a notification, as the driver's `notify` and `--launch-notification` read it ------------

class HostileNotification : public HomeTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileNotification, StaysUpAndReadsTheNextGoodOne) {
  const Hostile& c = GetParam();
  Expect expect = c.expect;
  start(demoHome());
  Json good = {{"type", "remote"}, {"custom", {{"gcm.notification.custom", "NR:12345"}}}};
  Json bad = {
      {"type", "remote"}, {"title", "x"}, {"custom", {{"gcm.notification.custom", "NR:666"}}}};
  std::string text = hostileText(c, bad, bad, bad);
  if (std::string(c.name).find("8 MiB") != std::string::npos) {
    // A notification is an object: the huge string goes into one of its fields.
    bad["title"] = std::string(std::size_t{8} << 20, 'x');
    text = bad.dump();
    expect = Expect::Shown;
  }

  ParsedScript script = parseScript("notify " + text + "\n");
  driver::DriverOptions options;
  std::string error;
  const bool launchAccepted =
      driver::parseCommandLine({"--launch-notification", text}, options, error);
  if (expect == Expect::Refused) {
    ASSERT_TRUE(script.error.has_value());
    EXPECT_EQ(script.error->message, "not a JSON document");
    EXPECT_FALSE(launchAccepted);
    EXPECT_EQ(error, "--launch-notification: expected a JSON object");
  } else {
    ASSERT_FALSE(script.error.has_value()) << script.error->message;
    ASSERT_TRUE(launchAccepted) << error;
    h.push().queueEvent(script.commands.at(0).event);
    h.frames(2);
    EXPECT_EQ(globals().notif, "666");
  }

  h.push().queueEvent(parseScript("notify " + good.dump() + "\n").commands.at(0).event);
  h.frames(2);
  EXPECT_EQ(globals().notif, "12345");
  EXPECT_EQ(current(), "scene_HomeV2");
}

INSTANTIATE_TEST_SUITE_P(Documents, HostileNotification, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// An event that a backend built deeper than the bound is refused before any copy or walk.
TEST_F(HomeTest, ANotificationBuiltTooDeepIsRefusedAtDelivery) {
  start(demoHome());
  Json deep = Json::array();
  for (int i = 0; i < 20000; ++i) deep = Json::array({std::move(deep)});
  Json event = {{"type", "remote"}, {"custom", {{"gcm.notification.custom", "NR:99"}}}};
  event["x"] = std::move(deep);
  const std::size_t pushesBefore = logged("push").size();
  h.runtime().deliverNotification(event);
  EXPECT_EQ(globals().notif, "");
  EXPECT_EQ(logged("push").size(), pushesBefore);
  ASSERT_FALSE(logged("note").empty());
  EXPECT_EQ(logged("note").back().value("notification", ""),
            "refused: nested deeper than 256 levels");
}

// The bound itself: 256 levels are read, 257 are not, wherever a text comes in.
TEST(DepthBound, TwoHundredFiftySixLevelsAreReadAndNoMore) {
  EXPECT_FALSE(parseJson(nestedArrays(256)).is_discarded());
  EXPECT_TRUE(parseJson(nestedArrays(257)).is_discarded());
  const std::string deep = "{\"type\":\"remote\",\"x\":" + nestedArrays(256) + "}";
  EXPECT_TRUE(parseScript("notify " + deep + "\n").error.has_value());
  const std::string fits = "{\"type\":\"remote\",\"x\":" + nestedArrays(255) + "}";
  EXPECT_FALSE(parseScript("notify " + fits + "\n").error.has_value());
}

}  // namespace
}  // namespace korva::testing
