// Votes on both kinds of poll, with real taps on the controls: the choice kept on the vote
// button, the count in the held document, the marker file, the results over the form and the
// vote request.
#include <fstream>

#include "app/loadsave.h"
#include "app/service.h"
#include "kit/common/values.h"
#include "kit/home/home_poll.h"
#include "kit/home/home_poll_parts.h"
#include "platform/runtime.h"
#include "poll_fixture.h"

namespace korva::testing {
namespace {

const Json kPlain = Json::parse(R"({"tipo":"P","nr":"77","descrip":"¿Quién gana la final?",
  "p1":"Cebras","p2":"Toros","p3":"","p4":"Empate","v1":10,"v2":5,"v3":0,"v4":4,"ww":1,"hh":1})");
const Json kPicture =
    Json::parse(R"({"tipo":"K","nr":88,"img":"k88.jpg","ww":1000,"hh":800,"st":"Y",
  "descrip":"¿Jugador de la semana?","head":"ENCUESTA","exp":"Un voto por dispositivo",
  "p1":"Ana Ruiz","p2":"Luis Mora","p3":"","p4":"","v1":"3","v2":6,"v3":0,"v4":0,
  "c1":"#223344","c2":"#ff0000","c3":"#ffffff","c4":"#eeeeee"})");

struct VoteCase {
  const char* name;
  Json item;
  std::size_t shown;      // options on the form
  std::vector<int> taps;  // shown positions tapped, in order (from 0)
  int v;                  // the option number the vote carries
  const char* results;    // the results group's name
};

class VoteTest : public PollTest, public ::testing::WithParamInterface<VoteCase> {
 protected:
  // The item as the second entry of the news; its form built at top 100.
  void build(const Json& item) {
    doc = {{"news", Json::array({Json{{"tipo", "N"}, {"nr", 1}}, item})}};
    if (win::text(item, "tipo") == "P") {
      add(win::homePoll(100, item, listener(), 2));
    } else {
      cacheFile(win::text(item, "img"));
      pictureCard(item, 2, 100);
    }
  }
  std::shared_ptr<DisplayObject> button() { return named(content(), "pollButton").at(0); }
  std::vector<std::shared_ptr<DisplayObject>> options() { return named(content(), "pollOption"); }
};

TEST_P(VoteTest, TheVoteCountsTheLastChoiceAndCoversTheForm) {
  const VoteCase& c = GetParam();
  globals().mod = "7";
  build(c.item);
  auto opts = options();
  ASSERT_EQ(opts.size(), c.shown);
  for (int i : c.taps) tapOn(*opts.at(static_cast<std::size_t>(i)));

  auto chosen = opts.at(static_cast<std::size_t>(c.taps.back()));
  auto first = opts.at(static_cast<std::size_t>(c.taps.front()));
  auto* btn = static_cast<win::polls::Control*>(button().get());
  EXPECT_EQ(btn->fields["fpollIDX"], c.v);
  EXPECT_NE(btn->fpollLast.lock(), nullptr);
  if (c.item["tipo"] == "P") {
    EXPECT_EQ(btn->alpha, 1);
    for (const auto& m : named(content(), "pollMark")) {
      bool on = m == static_cast<win::polls::Control&>(*chosen).check.lock();
      EXPECT_EQ(static_cast<Image&>(*m).file, on ? "voteOn.png" : "voteOff.png");
    }
  } else {
    EXPECT_EQ(btn->label.lock()->alpha, 1);
    EXPECT_EQ(first->alpha, 0.9);
    EXPECT_EQ(chosen->alpha, 1);
  }
  EXPECT_TRUE(requests().empty());

  double before = win::polls::total(c.item);
  double votesBefore = win::polls::count(c.item, c.v);
  tapOn(*button());
  const Json& held = doc["news"][1];
  EXPECT_EQ(win::polls::count(held, c.v), votesBefore + 1);
  std::string nr = win::text(c.item, "nr");
  EXPECT_TRUE(marker(nr));
  EXPECT_EQ(loadsave::loadTable(nr + ".json", BaseDir::Temporary), (Json{{"read", 1}}));
  ASSERT_FALSE(requests().empty());
  EXPECT_EQ(requests().back(),
            kBase + "/app_krv4/app_vote.asp?r=" + nr + "&v=" + std::to_string(c.v) + "&mod=7");

  auto results = named(content(), c.results);
  ASSERT_EQ(results.size(), 1u);
  auto& shown = static_cast<Group&>(*results[0]);
  EXPECT_EQ(content().children().back(), results[0]);
  EXPECT_TRUE(hasText(shown, "TOTAL VOTOS: " + win::polls::countText(before + 1)));

  // The results cover the form: its controls take no tap any more.
  std::size_t sent = requests().size();
  int handled = clicks;
  for (const auto& o : opts) tapOn(*o);
  tapOn(*button());
  EXPECT_EQ(requests().size(), sent);
  EXPECT_EQ(clicks, handled);
  EXPECT_EQ(btn->fields["fpollIDX"], c.v);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, VoteTest,
                         ::testing::Values(
                             // p3 is empty: the third option shown is option 4.
                             VoteCase{"Plain", kPlain, 3, {0, 2}, 4, "pollResults"},
                             VoteCase{"PlainSecondOption", kPlain, 3, {2, 1}, 2, "pollResults"},
                             VoteCase{"Picture", kPicture, 2, {0, 1}, 2, "pollArtChart"},
                             VoteCase{
                                 "PictureFirstOption", kPicture, 2, {1, 0}, 1, "pollArtChart"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollTest, VotingBeforeChoosingDoesNothing) {
  for (const Json& item : {kPlain, kPicture}) {
    doc = {{"news", Json::array({item})}};
    std::size_t before = content().numChildren();
    if (item["tipo"] == "P") {
      add(win::homePoll(100, item, listener(), 1));
    } else {
      cacheFile("k88.jpg");
      pictureCard(item, 1, 100);
    }
    auto buttons = named(content(), "pollButton");
    ASSERT_EQ(buttons.size(), 1u);
    tapOn(*buttons[0]);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(marker(win::text(item, "nr")));
    EXPECT_EQ(doc["news"][0], item);
    // The form (and the picture over its placeholder).
    EXPECT_EQ(content().numChildren(), before + (item["tipo"] == "P" ? 1 : 3));
    while (content().numChildren()) content().removeChildAt(0);
  }
}

// Offline the vote is shown as made and is not sent later.
TEST_F(PollTest, OfflineTheVoteIsCountedButNotSent) {
  h.prober().online = false;
  doc = {{"news", Json::array({kPlain})}};
  add(win::homePoll(100, kPlain, listener(), 1));
  tapOn(*named(content(), "pollOption").at(1));
  tapOn(*named(content(), "pollButton").at(0));
  EXPECT_TRUE(requests().empty());
  EXPECT_TRUE(marker("77"));
  EXPECT_EQ(doc["news"][0]["v2"], 6);
  EXPECT_EQ(named(content(), "pollResults").size(), 1u);
  ASSERT_NE(h.runtime().openAlert(), nullptr);
  EXPECT_EQ(h.runtime().openAlert()->title, "ERROR");
}

// A poll number from the service never names a file outside the temporary directory.
TEST_F(PollTest, TheMarkerNameGoesThroughTheSafeName) {
  Json item = kPlain;
  item["nr"] = "../../escape";
  doc = {{"news", Json::array({item})}};
  add(win::homePoll(100, item, listener(), 1));
  tapOn(*named(content(), "pollOption").at(0));
  tapOn(*named(content(), "pollButton").at(0));
  std::string safe = loadsave::safeFileName("../../escape.json");
  EXPECT_EQ(safe.rfind("safe-", 0), 0u);
  EXPECT_TRUE(std::ifstream(h.dirs().temporary + "/" + safe).good());
  EXPECT_TRUE(marker("../../escape"));
  EXPECT_EQ(requests().back(), kBase + "/app_krv4/app_vote.asp?r=..%2F..%2Fescape&v=1&mod=5");
}

}  // namespace
}  // namespace korva::testing
