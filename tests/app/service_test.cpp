/*
 * Checks how service addresses are put together. percentEncode and build are tested on plain
 * arguments, while the endpoint functions read a base address that configure sets beforehand. That
 * setting outlives a single call, so the fixture sets it before each test and clears it
 * afterwards.
 */
#include "app/service.h"

#include <gtest/gtest.h>

namespace korva::service {
namespace {

class Addresses : public ::testing::Test {
 protected:
  // The trailing slash is deliberate: base() must return the address without it, or joined paths
  // would begin with two slashes.
  Addresses() { configure("http://league.test:8080/", ""); }
  ~Addresses() override { configure("", ""); }
};

TEST_F(Addresses, PercentEncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percentEncode("a b&c=d?e#f/g+h%"), "a%20b%26c%3Dd%3Fe%23f%2Fg%2Bh%25");
  EXPECT_EQ(percentEncode("año"), "a%C3%B1o");
  // The explicit length of 3 keeps the zero byte, where a plain literal would end.
  EXPECT_EQ(percentEncode(std::string("\n\0x", 3)), "%0A%00x");
  EXPECT_EQ(percentEncode("%41"), "%2541") << "encoded once, never decoded first";
}

TEST_F(Addresses, BuildJoinsBasePathAndPairs) {
  EXPECT_EQ(build("http://h/", "/p.asp"), "http://h/p.asp");
  EXPECT_EQ(build("http://h", "/p.asp", {{"a", "1"}, {"b", "x y"}}), "http://h/p.asp?a=1&b=x%20y");
  // An empty value still keeps its key and equals sign.
  EXPECT_EQ(build("http://h", "/p.asp", {{"a", ""}}), "http://h/p.asp?a=");
}

TEST_F(Addresses, Endpoints) {
  const std::string b = "http://league.test:8080";
  EXPECT_EQ(base(), b);
  EXPECT_EQ(homeUrl("I", ""), b + "/app_krv4/home_jsonV24.asp?d=I&n=");
  EXPECT_EQ(newsUrl("na12345678", "es", ""),
            b + "/app_krv4/newsV6_json.asp?filter=na12345678&lang=es&r=");
  EXPECT_EQ(storyUrl("77"), b + "/app_krv4/app_not.asp?r=77");
  EXPECT_EQ(voteUrl("12", "3", "5"), b + "/app_krv4/app_vote.asp?r=12&v=3&mod=5");
  EXPECT_EQ(calendarUrl(), b + "/app_krv4/cal23_json.asp");
  EXPECT_EQ(boxUrl("1201"), b + "/app_krv4/box_jsonV23.asp?nr=1201");
  EXPECT_EQ(liveUrl(), b + "/app_krv4/live_json.asp");
  EXPECT_EQ(playlistUrl(), b + "/app_krv4/playlist_json.asp");
  EXPECT_EQ(ticketsUrl(), b + "/app_krv4/tickets_json.asp");
  EXPECT_EQ(standingUrl(), b + "/app_krv4/standingV2_json.asp");
  EXPECT_EQ(leadersUrl(), b + "/app_krv4/leaders_json.asp");
  EXPECT_EQ(teamsUrl(), b + "/app_krv4/teams_json.asp");
  EXPECT_EQ(teamUrl("5"), b + "/app_krv4/team_json_2023.asp?team=5");
  EXPECT_EQ(configUrl(), b + "/app_krv4/config_json.asp");
  EXPECT_EQ(urlFotos(), b + "/files/fotos/");
  EXPECT_EQ(photoUrl("a b.jpg"), b + "/files/fotos/a%20b.jpg");
}

TEST_F(Addresses, ValuesFromOutsideCannotReshapeTheAddress) {
  const std::string b = "http://league.test:8080";
  EXPECT_EQ(teamUrl("5&team=6#x"), b + "/app_krv4/team_json_2023.asp?team=5%26team%3D6%23x");
  // Line breaks and spaces are encoded rather than trimmed, so a raw line break cannot end up in
  // the address.
  EXPECT_EQ(homeUrl("I", "12345\n \n"), b + "/app_krv4/home_jsonV24.asp?d=I&n=12345%0A%20%0A");
  EXPECT_EQ(newsUrl("na1", "es", "http://x/y?z=1"),
            b + "/app_krv4/newsV6_json.asp?filter=na1&lang=es&r=http%3A%2F%2Fx%2Fy%3Fz%3D1");
  // With the slashes encoded, the dots stay inside one path segment and cannot climb out of the
  // photo folder.
  EXPECT_EQ(photoUrl("../../etc/passwd"), b + "/files/fotos/..%2F..%2Fetc%2Fpasswd");
}

TEST_F(Addresses, SisterService) {
  // The fixture passes an empty sister address, so the page falls back to the main service's base.
  EXPECT_EQ(sisterPageUrl("es", "42"),
            "http://league.test:8080/app_mardo/app_html.asp?lang=es&nr=42");
  configure("http://league.test", "https://sister.test/");
  EXPECT_EQ(sisterPageUrl("en", "9"), "https://sister.test/app_mardo/app_html.asp?lang=en&nr=9");
  EXPECT_TRUE(configured());
  // The test has replaced the fixture's addresses; clearing them also shows that configured()
  // follows the current values.
  configure("", "");
  EXPECT_FALSE(configured());
}

}  // namespace
}  // namespace korva::service
