/*
 * Checks how settings are built up from command-line flags and a JSON file. Both end in the same
 * Settings object: applyFlag handles one flag at a time, and its --config flag reads a file, as
 * loadSettingsFile does directly. A value given by flag keeps priority over the file whichever
 * comes first. Refused values must leave the earlier ones in place, and probeTarget derives the
 * host and port to probe from whatever has been set.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace korva {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  std::string path = ::testing::TempDir() + "korva-settings-test.json";
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // test loads it.
  void write(const std::string& text) { std::ofstream(path) << text; }
  ~SettingsFile() override { std::remove(path.c_str()); }
};

TEST(SettingsFlags, ServiceSisterProbeSimulator) {
  Settings s;
  EXPECT_TRUE(applyFlag(s, "--service", "http://127.0.0.1:8081/"));
  EXPECT_EQ(s.service, "http://127.0.0.1:8081");
  EXPECT_TRUE(applyFlag(s, "--sister", "https://sister.test"));
  EXPECT_EQ(s.sister, "https://sister.test");
  EXPECT_TRUE(applyFlag(s, "--probe", "example.org"));
  // Without a port the probe uses 80.
  EXPECT_EQ(probeTarget(s), (Endpoint{"example.org", 80}));
  EXPECT_TRUE(applyFlag(s, "--probe", "example.org:8443"));
  EXPECT_EQ(probeTarget(s), (Endpoint{"example.org", 8443}));
  // The brackets separate the colons of an IPv6 address from the port; the resulting host has
  // none.
  EXPECT_TRUE(applyFlag(s, "--probe", "[::1]:81"));
  EXPECT_EQ(probeTarget(s), (Endpoint{"::1", 81}));
  EXPECT_FALSE(s.simulator);
  EXPECT_TRUE(applyFlag(s, "--simulator", ""));
  EXPECT_TRUE(s.simulator);
  EXPECT_TRUE(flagTakesValue("--service"));
  EXPECT_FALSE(flagTakesValue("--simulator"));
  EXPECT_FALSE(flagTakesValue("--other"));
}

TEST(SettingsFlags, BadValuesAreRefusedAndChangeNothing) {
  Settings s;
  std::string error;
  // The cases cover wrong schemes, a missing scheme, ports out of range or empty, hosts that are
  // empty or contain a space, numbers with trailing letters, an unknown flag and a file that does
  // not exist.
  for (auto [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"--service", "ftp://x"},
                                                        {"--service", "league.test"},
                                                        {"--sister", "file:///etc"},
                                                        {"--probe", "host:0"},
                                                        {"--probe", "host:99999"},
                                                        {"--probe", "host:"},
                                                        {"--probe", ""},
                                                        {"--probe", "a b"},
                                                        {"--simulator", "maybe"},
                                                        {"--refresh-seconds", "-1"},
                                                        {"--refresh-seconds", "86401"},
                                                        {"--refresh-seconds", "30s"},
                                                        {"--unknown", "x"},
                                                        {"--config", "/no/such/file"}}) {
    // Cleared for each case, so a message left by the previous one cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(applyFlag(s, name, value, &error)) << name << " " << value;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(s.service, "");
  EXPECT_EQ(s.probeHost, "");
  // A refused flag must not be recorded as given, since that record would wrongly shield the
  // setting from the file.
  EXPECT_TRUE(s.fromFlags.empty());
}

TEST(SettingsFlags, ProbeTargetsTheServiceWhenNotGiven) {
  Settings s;
  // With neither a probe nor a service there is nothing to derive a target from, so the result is
  // empty.
  EXPECT_FALSE(probeTarget(s));
  s.service = "http://127.0.0.1:8081";
  EXPECT_EQ(probeTarget(s), (Endpoint{"127.0.0.1", 8081}));
  s.service = "https://league.test/base";
  // The scheme supplies the missing port, 443 for https and 80 for http, and the path is dropped.
  EXPECT_EQ(probeTarget(s), (Endpoint{"league.test", 443}));
  // User name, brackets and path all have to be stripped to leave the host ::1.
  s.service = "http://user@[::1]/x";
  EXPECT_EQ(probeTarget(s), (Endpoint{"::1", 80}));
}

TEST(SettingsFlags, Defaults) {
  Settings s;
  EXPECT_EQ(s.refreshSeconds, 30);
  EXPECT_EQ(s.videoHost, "www.youtube.com");
  for (const auto* link : {&s.twitter, &s.facebook, &s.instagram, &s.youtube})
    EXPECT_EQ(link->rfind("https://", 0), 0u);
}

TEST_F(SettingsFile, FlagsWinOverTheFileInEitherOrder) {
  write(
      R"({"service":"http://file.test","probe":"probe.test:81","twitter":"https://twitter.com/other",
            "videoHost":"video.test","packageId":"org.example.korva","simulator":true,
            "refreshSeconds":45})");
  Settings s;
  ASSERT_TRUE(applyFlag(s, "--service", "http://flag.test"));
  ASSERT_TRUE(applyFlag(s, "--config", path));
  // No flag has set the interval yet, so the file's 45 applies.
  EXPECT_EQ(s.refreshSeconds, 45);
  ASSERT_TRUE(applyFlag(s, "--refresh-seconds", "0"));
  // Loading the same file again must not bring 45 back over the flag's 0. Zero is a valid value
  // here, so it cannot serve as a sign for "not set".
  ASSERT_TRUE(applyFlag(s, "--config", path));
  EXPECT_EQ(s.refreshSeconds, 0);
  EXPECT_EQ(s.service, "http://flag.test");
  EXPECT_EQ(s.probeHost, "probe.test");
  EXPECT_EQ(s.probePort, 81);
  EXPECT_EQ(s.twitter, "https://twitter.com/other");
  EXPECT_EQ(s.videoHost, "video.test");
  EXPECT_EQ(s.packageId, "org.example.korva");
  EXPECT_TRUE(s.simulator);
  // The flag replaces host and port together: the file's port 81 must not survive, and the target
  // gets the default 80.
  ASSERT_TRUE(applyFlag(s, "--probe", "flag.test"));
  EXPECT_EQ(probeTarget(s), (Endpoint{"flag.test", 80}));
}

TEST_F(SettingsFile, BadFilesAndFields) {
  Settings s;
  std::string error;
  write("[1, 2]");
  EXPECT_FALSE(loadSettingsFile(s, path, &error));
  write("{not json");
  EXPECT_FALSE(loadSettingsFile(s, path, &error));
  // The raw string needs the J delimiter because the text contains a closing parenthesis followed
  // by a quote, which would end a plain one. Good and bad fields are mixed: the load reports
  // failure, yet the valid youtube address is still taken.
  write(
      R"J({"service": 5, "facebook": "javascript:alert(1)", "youtube": "https://youtube.test/@k", "extra": 1,
           "refreshSeconds": -5})J");
  error.clear();
  EXPECT_FALSE(loadSettingsFile(s, path, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(s.service, "");
  EXPECT_EQ(s.facebook, Settings{}.facebook);
  EXPECT_EQ(s.youtube, "https://youtube.test/@k");
  EXPECT_EQ(s.refreshSeconds, 30);
  for (const char* bad : {R"({"refreshSeconds": "30"})", R"({"refreshSeconds": 2.5})",
                          R"({"refreshSeconds": 100000})"}) {
    write(bad);
    // Passing no error string is allowed. The three files hold a string, a fraction and a number
    // that is too large.
    EXPECT_FALSE(loadSettingsFile(s, path, nullptr)) << bad;
    EXPECT_EQ(s.refreshSeconds, 30);
  }
}

}  // namespace
}  // namespace korva
