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
