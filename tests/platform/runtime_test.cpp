#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backend/headless/fakes.h"

using namespace korva;

// The HTTP client is shared: a download may complete after the runtime that asked for it is gone.
TEST(Runtime, ADownloadThatOutlivesItsRuntimeStillReachesItsCallback) {
  auto http = std::make_shared<headless::FakeHttpClient>([] { return Ticks{0}; });
  http->route("/a.jpg", "picture");
  headless::TempDirs temp("");
  bool saved = false;
  {
    Services s;
    s.http = http;
    s.dirs = temp.dirs();
    Runtime runtime(std::move(s));
    runtime.httpDownload("http://league.test/a.jpg", "a.jpg", BaseDir::Temporary,
                         [&](const HttpResponse& r) { saved = !r.isError; });
  }
  http->poll();
  EXPECT_TRUE(saved);
  EXPECT_TRUE(std::filesystem::exists(temp.dirs().temporary + "/a.jpg"));
}

// Every service call is logged whichever backend serves it, also when there is none; a capped
// log keeps the latest entries and counts the ones it dropped.
TEST(Runtime, ServiceCallsAreLoggedAndACappedLogKeepsTheLatest) {
  Runtime runtime(Services{});
  bool failed = false;
  runtime.httpGet("http://league.test/a.asp", [&](const HttpResponse& r) { failed = r.isError; });
  EXPECT_FALSE(runtime.openUrl("https://league.test/"));
  runtime.pushSubscribe("KRV1");
  runtime.analyticsLog("HOME-I");
  runtime.stepFrame();
  EXPECT_TRUE(failed);
  std::vector<std::string> kinds;
  for (const auto& e : runtime.logEntries()) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"request", "open", "push", "analytics"}));

  runtime.callLog().setCapacity(2);
  runtime.log("note", {{"n", 1}});
  ASSERT_EQ(runtime.logEntries().size(), 2u);
  EXPECT_EQ(runtime.logEntries().front().kind, "analytics");
  EXPECT_EQ(runtime.logEntries().back().data["n"], 1);
  EXPECT_EQ(runtime.callLog().dropped(), 3u);
}
