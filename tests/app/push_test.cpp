/*
 * Checks when the app subscribes to push topics and how it takes a number out of a notification.
 * On Android a topic switch acts at once; on iOS switches made before the first registration wait
 * in a list until its event arrives with the next frame. Whether a run is the first depends on
 * "notify.json" existing at start-up, and only a first run adds the default topic. Each remote
 * event sets the notif global anew.
 */
#include "app/push.h"

#include "app/loadsave.h"
#include "app/main.h"
#include "fixture.h"

namespace korva::testing {
namespace {

using loadsave::loadTable;
using loadsave::saveTable;

// The constructor starts the app before the test body runs, without a "notify.json", so a test is
// in a first run until it calls laterRun, which writes the file and starts the app again.
class Push : public AppTest {
 protected:
  explicit Push(const std::string& device) : AppTest(onDevice(device)) {
    Settings s;
    s.service = "http://league.test";
    startApp(h.runtime(), s, std::nullopt);
  }
  // A run after the first: "notify.json" was written by an earlier run before this start-up.
  void laterRun() {
    saveTable({{"notify", 1}}, "notify.json");
    Settings s;
    s.service = "http://league.test";
    startApp(h.runtime(), s, std::nullopt);
  }
  // Lists the logged push calls in order as "call topic", or the call alone when the entry has no
  // topic. The log covers the whole test, so the list also holds calls made before the step of
  // interest.
  std::vector<std::string> pushCalls() {
    std::vector<std::string> calls;
    for (const Json& e : logged("push"))
      if (e.contains("call"))
        calls.push_back(e.value("call", "") +
                        (e.contains("topic") ? " " + e.value("topic", "") : ""));
    return calls;
  }
  const std::set<std::string>& subscriptions() { return h.push().subscriptions; }
  // A remote notification: its type, then the payload's fields.
  void remote(const Json& payload) {
    Json event = {{"type", "remote"}};
    // The payload's fields go to the top level of the event, beside "type". The event is only
    // queued; the frame that follows delivers it.
    for (const auto& [k, v] : payload.items()) event[k] = v;
    h.push().queueEvent(std::move(event));
    h.frames(1);
  }
};

class PushIos : public Push {
 protected:
  PushIos() : Push("ios") {}
};

class PushAndroid : public Push {
 protected:
  PushAndroid() : Push("android") {}
};

TEST_F(PushAndroid, FirstRunSubscribesAndStoresTheToken) {
  fnotifyUser();
  EXPECT_EQ(loadTable("notify.json"), Json({{"notify", 1}}));
  EXPECT_EQ(subscriptions(), std::set<std::string>{"KRV1"});
  // Android needs no registration: the subscription and the token are there without a frame having
  // run.
  EXPECT_EQ(h.push().registrations, 0);
  EXPECT_EQ(globals().token, "TEST-DEVICE-TOKEN");
  EXPECT_EQ(loadTable("token.json"), Json({{"token", "TEST-DEVICE-TOKEN"}}));
}

TEST_F(PushAndroid, LaterRunDoesNothing) {
  laterRun();
  fnotifyUser();
  h.frames(3);
  EXPECT_TRUE(subscriptions().empty());
  EXPECT_EQ(h.push().registrations, 0);
  EXPECT_FALSE(loadsave::fileExists("token.json"));
}

TEST_F(PushAndroid, TopicsSwitchAtOnce) {
  fsetTopic("LOB", "ON");
  EXPECT_EQ(subscriptions(), std::set<std::string>{"LOB"});
  fsetTopic("LOB", "OFF");
  EXPECT_TRUE(subscriptions().empty());
  // The switch is case-sensitive: "on" does not subscribe.
  fsetTopic("LOB", "on");
  EXPECT_TRUE(subscriptions().empty());
  EXPECT_EQ(h.push().registrations, 0);
}

TEST_F(PushIos, FirstRunRegistersAndTheEventSubscribes) {
  globals().isAlert = 1;
  fnotifyUser();
  EXPECT_EQ(loadTable("notify.json"), Json({{"notify", 1}}));
  EXPECT_EQ(h.push().registrations, 1);
  EXPECT_TRUE(subscriptions().empty()) << "not before the registration event";
  // This frame delivers the registration event, and its handler subscribes and stores the token.
  h.frames(1);
  EXPECT_EQ(subscriptions(), std::set<std::string>{"KRV1"});
  EXPECT_EQ(globals().remoteRegistration, 1);
  EXPECT_EQ(alertMessages(),
            (std::vector<std::string>{"remote Registration add = KRV1", "SUBSCRITO add = KRV1"}));
  EXPECT_EQ(logged("alert").front()["title"], "CONNECT");
  EXPECT_EQ(loadTable("token.json"), Json({{"token", "TEST-DEVICE-TOKEN"}}));
}

TEST_F(PushIos, LaterRunOnlyRefreshesTheToken) {
  laterRun();
  globals().isAlert = 1;
  fnotifyUser();
  h.frames(1);
  EXPECT_TRUE(subscriptions().empty());
  // In a later run nothing is due, so the alerts show the marker "xxx" in place of both the action
  // and the topic.
  EXPECT_EQ(alertMessages(),
            (std::vector<std::string>{"remote Registration xxx = xxx", "SUBSCRITO xxx = xxx"}));
  EXPECT_EQ(globals().token, "TEST-DEVICE-TOKEN");
}

TEST_F(PushIos, NoAlertsOutsideTestMode) {
  fnotifyUser();
  h.frames(1);
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(PushIos, TopicBeforeAnyRegistrationWaitsForTheEvent) {
  fsetTopic("LOB", "ON");
  EXPECT_EQ(h.push().registrations, 1);
  EXPECT_TRUE(subscriptions().empty());
  h.frames(1);
  // The first run's default topic was due as well.
  EXPECT_EQ(subscriptions(), (std::set<std::string>{"KRV1", "LOB"}));
  globals().isAlert = 1;
  fsetTopic("LOB", "OFF");
  // After the registration event a switch no longer waits for a frame, and the count below shows
  // that it does not register again.
  EXPECT_EQ(subscriptions(), std::set<std::string>{"KRV1"}) << "registered: at once";
  EXPECT_EQ(h.push().registrations, 1);
  fsetTopic("ZEB", "ON");
  EXPECT_EQ(subscriptions(), (std::set<std::string>{"KRV1", "ZEB"}));
  EXPECT_EQ(alertMessages(),
            (std::vector<std::string>{"SUBSCRITO3 del = LOB", "SUBSCRITO2 add = ZEB"}));
}

TEST_F(PushIos, EverySwitchBeforeTheFirstRegistrationIsCarriedOutInOrder) {
  // Both cases make the same switches: LOB on, ZEB on, LOB off. The calls must be replayed one by
  // one, not reduced to their result, so LOB is subscribed and then unsubscribed. The first run
  // puts its default topic KRV1 before them.
  struct Case {
    bool firstRun;
    std::vector<std::string> calls;  // after the three registration requests
    std::set<std::string> topics;
  } cases[] = {
      {true,
       {"subscribe KRV1", "subscribe LOB", "subscribe ZEB", "unsubscribe LOB"},
       {"KRV1", "ZEB"}},
      {false, {"subscribe LOB", "subscribe ZEB", "unsubscribe LOB"}, {"ZEB"}},
  };
  for (const Case& c : cases) {
    if (!c.firstRun) laterRun();
    // Both cases use the same harness, so the topics left by the first would otherwise count in
    // the second.
    h.push().subscriptions.clear();
    std::size_t before = pushCalls().size();
    fsetTopic("LOB", "ON");
    fsetTopic("ZEB", "ON");
    fsetTopic("LOB", "OFF");
    // The later run's registration marks nothing to add or remove.
    if (!c.firstRun) fnotifyUser();
    // The action global holds only the last request: "del" from switching LOB off, or "xxx" once
    // fnotifyUser has overwritten it. The earlier switches survive only in pendingTopics.
    EXPECT_EQ(globals().action, c.firstRun ? "del" : "xxx");
    h.frames(1);
    std::vector<std::string> calls = pushCalls();
    // Calls logged before this case are cut off, and the registration requests are then removed,
    // leaving the topic calls to compare.
    calls.erase(calls.begin(), calls.begin() + static_cast<long>(before));
    std::erase(calls, "register");
    EXPECT_EQ(calls, c.calls) << c.firstRun;
    EXPECT_EQ(subscriptions(), c.topics);
    EXPECT_TRUE(globals().pendingTopics.empty());
    // Registered now: a further switch acts at once and the list stays empty.
    fsetTopic("TOR", "ON");
    EXPECT_TRUE(subscriptions().count("TOR"));
    EXPECT_TRUE(globals().pendingTopics.empty());
  }
}

TEST(PushText, FlatteningKeepsTheDocumentOrder) {
  // The keys are out of alphabetical order, so sorting them would show in the text. Each level
  // indents by three more spaces, array elements are numbered from 1, and the empty object still
  // gets its braces.
  Json event = Json::parse(R"({"type":"remote","b":1,"a":{"x":"t","l":[true,0.5]},"e":{}})");
  EXPECT_EQ(flattenNotification(event),
            "Notification: remote\n\n"
            "### type: remote### b: 1### a### {"
            "###    x: t###    l###    {"
            "###       1: true###       2: 0.5\n \n \n"
            "###    }\n \n \n"
            "### }### e### {\n \n \n### }\n \n \n");
}

TEST_F(PushIos, NumberFromTheIosPayload) {
  // The number starts after "NR:" and is cut to 32 characters, so 8 of the 40 sevens are dropped.
  remote({{"custom", {{"gcm.notification.custom", "NR:" + std::string(40, '7')}}}});
  EXPECT_EQ(globals().notif, std::string(32, '7'));
  // A short value ends where the flattened text goes on, not 32 characters later.
  remote({{"custom", {{"gcm.notification.custom", "NR:12345"}}}});
  EXPECT_EQ(globals().notif, "12345");
}

TEST_F(PushIos, KeyOfTheOtherPlatformOrNoneLeavesNotifEmpty) {
  // A number is set first, so the empty values below show that a notification without a usable key
  // clears the old one.
  remote({{"custom", {{"gcm.notification.custom", "NR:111"}}}});
  EXPECT_NE(globals().notif, "");
  remote({{"data", {{"jjparam", "222"}}}});
  EXPECT_EQ(globals().notif, "");
  remote({{"custom", {{"other", "333"}}}});
  EXPECT_EQ(globals().notif, "");
}

TEST_F(PushAndroid, NumberFromTheAndroidPayload) {
  // On Android the key may stand at the top level, as here, or inside "data", as below. This value
  // has 36 characters, and the window of 32 ends just before "tail".
  remote({{"jjparam", std::string(32, '9') + "tail"}, {"title", "x"}});
  EXPECT_EQ(globals().notif, std::string(32, '9'));
  // The value may be a JSON number; it ends up as the same text a string would give.
  remote({{"data", {{"jjparam", 4711}}}});
  EXPECT_EQ(globals().notif, "4711");
  remote({{"jjparam", "815"}, {"title", "x"}});
  EXPECT_EQ(globals().notif, "815");
  remote({{"data", {{"other", "1"}}}});
  EXPECT_EQ(globals().notif, "");
}

// The 32-byte window never ends inside a character: the character it would cut is left out.
TEST_F(PushAndroid, TheNumberEndsAtAWholeCharacter) {
  struct Case {
    std::string value, notif;
  } cases[] = {
      {std::string(31, '9') + "\u00f1", std::string(31, '9')},        // 2 bytes, 1 inside
      {std::string(30, '9') + "\u20ac" + "1", std::string(30, '9')},  // 3 bytes, 2 inside
      {std::string(28, '9') + "\u20ac" + "1", std::string(28, '9') + "\u20ac" + "1"},
      {"12\u00f1" + std::string(40, '3'), "12\u00f1" + std::string(28, '3')},
  };
  // In the third case 28 + 3 + 1 bytes fill the window exactly, so nothing is cut. In the last,
  // "12" and the two-byte letter take 4 bytes, which leaves room for 28 of the 40 threes.
  for (const Case& c : cases) {
    remote({{"jjparam", c.value}, {"title", "x"}});
    EXPECT_EQ(globals().notif, c.notif) << c.value;
    EXPECT_LE(globals().notif.size(), 32u);
  }
}

TEST_F(PushAndroid, OtherEventTypesAreIgnored) {
  globals().notif = "keep";
  // Three events to ignore: another type, no type, and an array in place of an object. An ignored
  // event leaves notif alone, whereas a remote one without a number empties it.
  h.push().queueEvent({{"type", "local"}, {"jjparam", "1"}});
  h.push().queueEvent({{"jjparam", "1"}});
  h.push().queueEvent(Json::array({1}));
  h.frames(1);
  EXPECT_EQ(globals().notif, "keep");
}

}  // namespace
}  // namespace korva::testing
