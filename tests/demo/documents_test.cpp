// The demo league as the app sees it: every endpoint, every document file, the pictures and the
// agreement between documents (codes, box scores, dates).
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "demo_server.h"

namespace korva::demo {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kDemo = KORVA_DEMO_DIR;
// Shared by the suite's server and the literal expectations below, such as "MARZO 2025" and "SÁB 1
// MAR"; changing the date means changing those too.
constexpr const char* kToday = "2025-03-01";  // a Saturday

// Binary mode keeps the bytes as they are, which the picture comparisons need. A file that cannot
// be opened gives an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Width and height of a PNG or JPEG file; {0, 0} for anything else.
std::pair<int, int> pictureSize(const std::string& bytes) {
  // Plain char may be signed; without the conversion a byte such as 0xC8 would become negative and
  // spoil the shifted sums.
  auto u = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // After the 8-byte signature come the length and type of the first chunk, 4 bytes each, so the
  // width is at 16 and the height at 20, both big-endian. Bytes 00 00 00 C8 read as 200. The size
  // check covers the last index used, 23.
  if (bytes.size() > 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    return {(u(16) << 24) | (u(17) << 16) | (u(18) << 8) | u(19),
            (u(20) << 24) | (u(21) << 16) | (u(22) << 8) | u(23)};
  }
  if (bytes.size() < 4 || u(0) != 0xFF || u(1) != 0xD8) return {0, 0};
  // Walks the JPEG segments from just after the start marker. The bound keeps i + 8, the furthest
  // byte read, inside the data, so a truncated file ends in {0, 0}.
  for (size_t i = 2; i + 9 < bytes.size();) {
    if (u(i) != 0xFF) return {0, 0};
    const int marker = u(i + 1);
    const size_t length = (u(i + 2) << 8) | u(i + 3);
    // Markers C0 to CF start a frame and carry its size, except C4, C8 and CC, which mean other
    // things. The height is stored before the width, hence the swapped offsets in the result.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return {(u(i + 7) << 8) | u(i + 8), (u(i + 5) << 8) | u(i + 6)};
    }
    // The length counts its own two bytes but not the marker's two. With a length of 16 at i = 2,
    // the next marker is at 20.
    i += 2 + length;
  }
  return {0, 0};
}

// Calls `visit` on every object inside a document.
void eachObject(const Json& value, const std::function<void(const Json&)>& visit) {
  // The parent is visited before its children. Iterating over an object gives its values, so one
  // loop serves objects and arrays alike, and scalars end the recursion.
  if (value.is_object()) visit(value);
  if (value.is_structured()) {
    for (const Json& item : value) eachObject(item, visit);
  }
}

// Scores are strings, and "0" to "0" stands for a game without a score. One side above zero is
// enough, so a game at "3" to "0" counts as scored.
bool scored(const Json& game) {
  return game["vs"] != "0" || game["hs"] != "0";
}

// One server on the fixed date kToday serves all tests of the suite. Tests that need another date
// start their own beside it.
class DemoDocuments : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DemoServerOptions options;
    options.root = kDemo.string();
    options.today = kToday;
    server_ = new DemoServer(options);
    ASSERT_TRUE(server_->start());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Each call makes its own client, so no connection state passes from one request to the next.
  // The result is empty when the exchange itself failed, which callers test before they read the
  // status.
  static httplib::Result get(const std::string& target) {
    return httplib::Client("127.0.0.1", server_->port()).Get(target);
  }
  // Gives null when the request fails or the status is not 200, and a discarded value when the
  // body is not JSON. A null has size 0, so size checks on the answer then fail.
  static Json getJson(const std::string& target) {
    auto res = get(target);
    if (!res || res->status != 200) return Json();
    return Json::parse(res->body, nullptr, false);
  }

  static DemoServer* server_;
};
DemoServer* DemoDocuments::server_ = nullptr;

// Read from disk once, at the first call, and not through the server, so the tests compare the
// served documents with an independent source. The static value keeps the returned reference
// valid.
const Json& league() {
  static const Json value = Json::parse(readFile(kDemo / "league.json"));
  return value["teams"];
}

TEST_F(DemoDocuments, EveryEndpointAnswersWithAndWithoutItsKeys) {
  struct Case {
    const char* target;
    bool html;
  };
  const Case cases[] = {
      {"/app_krv4/home_jsonV24.asp", false},
      {"/app_krv4/home_jsonV24.asp?d=I&n=", false},
      {"/app_krv4/home_jsonV24.asp?d=A&n=8002", false},
      {"/app_krv4/newsV6_json.asp", false},
      {"/app_krv4/newsV6_json.asp?filter=&lang=es&r=", false},
      {"/app_krv4/newsV6_json.asp?filter=CRONICAS&lang=es&r=", false},
      {"/app_krv4/newsV6_json.asp?filter=TIB&lang=en&r=112", false},
      // After a story `r` holds its address: the team's list all the same.
      {"/app_krv4/"
       "newsV6_json.asp?filter=TIB&lang=es&r=http%3A%2F%2F127.0.0.1%3A9%2Fapp_krv4%2Fapp_not.asp%"
       "3Fr%3D112",
       false},
      {"/app_krv4/app_not.asp", true},
      {"/app_krv4/app_not.asp?r=116", true},
      {"/app_krv4/app_vote.asp", false},
      {"/app_krv4/app_vote.asp?r=9001&v=2&mod=demo", false},
      {"/app_krv4/cal23_json.asp", false},
      {"/app_krv4/box_jsonV23.asp", false},
      {"/app_krv4/box_jsonV23.asp?nr=1001", false},
      {"/app_krv4/live_json.asp", false},
      {"/app_krv4/playlist_json.asp", false},
      {"/app_krv4/tickets_json.asp", false},
      {"/app_krv4/standingV2_json.asp", false},
      {"/app_krv4/leaders_json.asp", false},
      {"/app_krv4/teams_json.asp", false},
      {"/app_krv4/team_json_2023.asp", false},
      {"/app_krv4/team_json_2023.asp?team=5", false},
      {"/app_krv4/config_json.asp", false},
      {"/app_mardo/app_html.asp", true},
      {"/app_mardo/app_html.asp?lang=es&nr=1", true},
  };
  for (const Case& c : cases) {
    auto res = get(c.target);
    // Stops the test before the result is dereferenced; an empty one has no status or body.
    ASSERT_TRUE(res) << c.target;
    EXPECT_EQ(res->status, 200) << c.target;
    EXPECT_EQ(res->get_header_value("Content-Type"),
              c.html ? "text/html; charset=utf-8" : "application/json; charset=utf-8")
        << c.target;
    if (c.html) {
      // rfind with position 0 can match at the start only, so this is a prefix test: the page has
      // to begin with its doctype.
      EXPECT_EQ(res->body.rfind("<!DOCTYPE html>", 0), 0u) << c.target;
      EXPECT_NE(res->body.find("</html>"), std::string::npos) << c.target;
    } else {
      EXPECT_FALSE(Json::parse(res->body, nullptr, false).is_discarded()) << c.target;
    }
  }
}

// Turns each file path back into the address that should serve it, so a new document is covered
// without being listed here.
TEST_F(DemoDocuments, EveryDocumentFileIsServedWithItsPlaceholdersFilled) {
  int served = 0;
  for (const char* dir : {"app_krv4", "app_mardo"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kDemo / dir)) {
      if (!entry.is_regular_file()) continue;
      const fs::path rel = fs::relative(entry.path(), kDemo / dir);
      const std::string ext = rel.extension().string();
      ASSERT_TRUE(ext == ".json" || ext == ".html") << rel;
      std::string target = "/" + std::string(dir) + "/";
      // For example app_krv4/box_jsonV23/nr=1001.json becomes /app_krv4/box_jsonV23.asp?nr=1001,
      // and app_krv4/live_json.json at the top level would become /app_krv4/live_json.asp.
      if (rel.has_parent_path()) {  // NAME/KEY=VALUE.EXT
        target += rel.parent_path().string() + ".asp?" + rel.stem().string();
      } else {
        target += rel.stem().string() + ".asp";
      }
      auto res = get(target);
      ASSERT_TRUE(res) << target;
      ASSERT_EQ(res->status, 200) << target;
      // Both marks introduce placeholders in the files; one that is still in the answer was not
      // replaced.
      EXPECT_EQ(res->body.find("{{"), std::string::npos) << target;
      EXPECT_EQ(res->body.find("\"$"), std::string::npos) << target;
      if (ext == ".json") {
        EXPECT_FALSE(Json::parse(res->body, nullptr, false).is_discarded()) << target;
      }
      ++served;
    }
  }
  // Keeps the test from passing on a nearly empty tree, where the loop would have had little to
  // check.
  EXPECT_GT(served, 100);
}

TEST_F(DemoDocuments, TeamsUseTheLeaguesCodesAndNumbers) {
  std::set<std::string> codes;
  for (const Json& t : league()) codes.insert(t["ioc"].get<std::string>());

  const Json teams = getJson("/app_krv4/teams_json.asp");
  // The loop pairs the two lists by index, so they must have the same length, and the order of the
  // teams is checked along with their codes.
  ASSERT_EQ(teams.size(), league().size());
  for (size_t i = 0; i < teams.size(); ++i) {
    const Json& t = league()[i];
    EXPECT_EQ(teams[i]["ioc"], t["ioc"]);
    EXPECT_EQ(teams[i]["nr"], t["nr"]);
    const Json page = getJson("/app_krv4/team_json_2023.asp?team=" + t["nr"].get<std::string>());
    EXPECT_EQ(page["ioc"], t["ioc"]);
    EXPECT_EQ(page["descrip"], t["name"]);
    EXPECT_EQ(page["color"], t["color"]);
    EXPECT_GE(page["roster"].size(), 10u);
    for (const Json& game : page["cal"]) {
      // A team's own calendar holds its games alone, so its code has to be on one of the two
      // sides.
      EXPECT_TRUE(game["v"] == t["ioc"] || game["h"] == t["ioc"]) << game;
    }
  }
  // Every team code in every document is one of the league's ("KRV" names the league-wide
  // notification topics of the settings).
  for (const char* target : {"/app_krv4/home_jsonV24.asp", "/app_krv4/cal23_json.asp",
                             "/app_krv4/standingV2_json.asp", "/app_krv4/leaders_json.asp",
                             "/app_krv4/tickets_json.asp", "/app_krv4/box_jsonV23.asp?nr=1044",
                             "/app_krv4/team_json_2023.asp?team=7", "/app_krv4/config_json.asp"}) {
    eachObject(getJson(target), [&](const Json& object) {
      // The same code appears under different keys depending on the document. Absent keys and
      // values that are not strings are passed over.
      for (const char* key : {"ioc", "v", "h", "vioc", "hioc"}) {
        if (!object.contains(key) || !object[key].is_string()) continue;
        const std::string code = object[key];
        // "KRV" is accepted just where the object also has "cod"; anywhere else it would be
        // reported as an unknown team.
        EXPECT_TRUE(codes.count(code) || (code == "KRV" && object.contains("cod")))
            << target << " " << key << "=" << code;
      }
    });
  }
}

TEST_F(DemoDocuments, EveryScoredGameHasItsBoxScore) {
  const Json calendar = getJson("/app_krv4/cal23_json.asp");
  int played = 0, overtime = 0;
  for (const Json& month : calendar["all"]) {
    for (const Json& day : month["days"]) {
      for (const Json& game : day["g"]) {
        if (!scored(game)) continue;
        ++played;
        const std::string nr = game["nr"];
        // The file is looked for on disk first, so the comparisons below are known to concern a
        // game that has its own document.
        ASSERT_TRUE(fs::exists(kDemo / "app_krv4" / "box_jsonV23" / ("nr=" + nr + ".json"))) << nr;
        const Json box = getJson("/app_krv4/box_jsonV23.asp?nr=" + nr);
        const Json& header = box["header"];
        EXPECT_EQ(header["vioc"], game["v"]) << nr;
        EXPECT_EQ(header["hioc"], game["h"]) << nr;
        EXPECT_EQ(header["vscore"], game["vs"]) << nr;
        EXPECT_EQ(header["hscore"], game["hs"]) << nr;
        int v = 0, h = 0;
        // The keys run from "vp1" to "vp4" for the visitors and "hp1" to "hp4" for the home side,
        // and their values are numbers held as strings.
        for (int q = 1; q <= 4; ++q) {
          v += std::stoi(header["vp" + std::to_string(q)].get<std::string>());
          h += std::stoi(header["hp" + std::to_string(q)].get<std::string>());
        }
        int vs = std::stoi(game["vs"].get<std::string>()),
            hs = std::stoi(game["hs"].get<std::string>());
        // A game decided in four quarters has sums equal to its final score. With quarters adding
        // up to 95 and 95 and a final of 104 to 101, the game went to overtime: level sums, both
        // totals higher, and the lower total still at least 100.
        if (v != vs || h != hs) {
          // Overtime: tied after four quarters; the totals hold the extra period.
          ++overtime;
          EXPECT_EQ(v, h) << nr;
          EXPECT_GT(vs, v) << nr;
          EXPECT_GT(hs, h) << nr;
          EXPECT_GE(std::min(vs, hs), 100) << nr;  // three-digit scores on the strip
        }
        EXPECT_FALSE(box["stats"].empty()) << nr;
      }
    }
  }
  // The lower bound shows that the loops found games to check. The exact overtime count means that
  // adding another such game to the league has to change this line.
  EXPECT_GE(played, 40);
  EXPECT_EQ(overtime, 1);
}

TEST_F(DemoDocuments, TodayHasGamesInTheHomeAndTheCalendar) {
  // Besides the usual date these are the last day of a year and a leap day, where shifting the
  // season's dates is most easily got wrong.
  for (const char* today : {kToday, "2024-12-31", "2024-02-29"}) {
    DemoServerOptions options;
    options.root = kDemo.string();
    options.today = today;
    DemoServer server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    const Json home = Json::parse(client.Get("/app_krv4/home_jsonV24.asp")->body);
    const Json calendar = Json::parse(client.Get("/app_krv4/cal23_json.asp")->body);
    EXPECT_EQ(home["hoy"], today);
    // "2024-02-29" gives 29 and "2025-03-01" gives 1; the conversion drops the leading zero.
    const int dayOfMonth = std::stoi(std::string(today).substr(8));
    EXPECT_EQ(calendar["dia"], 0);  // the app selects the device's day
    // The first month's "mesidx" is the one-based position of today's month in the list. A value
    // of 4 selects all[3].
    const Json& month = calendar["all"][calendar["all"][0]["mesidx"].get<int>() - 1];
    // The list of days has an entry for each day of the month, with or without games, so the day's
    // number less one is its index.
    const Json& games = month["days"][dayOfMonth - 1]["g"];
    ASSERT_FALSE(games.empty()) << today;
    bool someScored = false, someToCome = false;
    // Each game sets one of the two flags, and both have to be set in the end: today must show a
    // result as well as a game still to come.
    for (const Json& game : games) {
      EXPECT_EQ(game["d"], today);
      (scored(game) ? someScored : someToCome) = true;
    }
    EXPECT_TRUE(someScored && someToCome) << today;
    int homeToday = 0;
    for (const Json& game : home["cal"]) {
      if (game["f"].get<std::string>().find(std::to_string(dayOfMonth) + " ") != std::string::npos)
        ++homeToday;
    }
    EXPECT_GE(homeToday, 1) << today;
  }
  const Json home = getJson("/app_krv4/home_jsonV24.asp");
  EXPECT_EQ(home["cal"].back()["f"], "SÁB 1 MAR");
  const Json calendar = getJson("/app_krv4/cal23_json.asp");
  const Json& march = calendar["all"][calendar["all"][0]["mesidx"].get<int>() - 1];
  EXPECT_EQ(march["mes"], "MARZO 2025");
  EXPECT_EQ(march["offset"], 7);  // 1 March 2025 is a Saturday
  EXPECT_EQ(march["days"][0]["d"], "Sábado 1 de marzo");
}

// The season spans about eight months around today: a year end falls inside it near New Year,
// and every month has its right length and first weekday.
TEST_F(DemoDocuments, TheSeasonsMonthsFollowTheCalendarAroundToday) {
  // februaryDays belongs to the February inside that season, not to the year of today: for
  // 2024-12-31 it is February 2025, with 28 days.
  struct Case {
    const char* today;
    std::string todayMonth, nextMonth;
    int februaryDays;
  } cases[] = {{"2024-12-31", "DICIEMBRE 2024", "ENERO 2025", 28},
               {"2025-01-01", "ENERO 2025", "FEBRERO 2025", 28},
               {"2024-02-29", "FEBRERO 2024", "MARZO 2024", 29}};
  for (const Case& c : cases) {
    DemoServerOptions options;
    options.root = kDemo.string();
    options.today = c.today;
    DemoServer server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    const Json all = Json::parse(client.Get("/app_krv4/cal23_json.asp")->body)["all"];
    ASSERT_GE(all.size(), 8u) << c.today;
    const int now = all[0]["mesidx"].get<int>() - 1;
    // At least three months come before today's. The next check counts today's month too, so at
    // least three follow it, which also gives the month at now + 1.
    EXPECT_GE(now, 3) << c.today;
    EXPECT_GE(static_cast<int>(all.size()) - now, 4) << c.today;
    EXPECT_EQ(all[now]["mes"], c.todayMonth);
    EXPECT_EQ(all[now + 1]["mes"], c.nextMonth);
    for (const Json& month : all) {
      const std::string mes = month["mes"];
      if (mes.rfind("FEBRERO", 0) == 0) {
        EXPECT_EQ(month["days"].size(), static_cast<std::size_t>(c.februaryDays)) << mes;
      }
      EXPECT_GE(month["offset"].get<int>(), 1);
      EXPECT_LE(month["offset"].get<int>(), 7);
    }
    // Consecutive months: each begins on the weekday after the previous month's last day.
    for (std::size_t i = 1; i < all.size(); ++i) {
      // Offsets run from 1 for Sunday to 7 for Saturday, so one is taken off before the modulo and
      // put back after it. March 2025 has offset 7 and 31 days: (6 + 31) % 7 + 1 = 3, and 1 April
      // is a Tuesday.
      int expected = (all[i - 1]["offset"].get<int>() - 1 + all[i - 1]["days"].size()) % 7 + 1;
      EXPECT_EQ(all[i]["offset"], expected) << all[i]["mes"];
    }
  }
}

// The calendar shows every state of its game rows, and one day has seven games.
TEST_F(DemoDocuments, TheCalendarCoversEveryStateOfAGameRow) {
  const Json calendar = getJson("/app_krv4/cal23_json.asp");
  // Collects a label for each state met. The comparison after the loops needs the whole set, so
  // the demo data loses no state unnoticed. One game can add several labels.
  std::set<std::string> states;
  std::size_t busiest = 0;
  for (const Json& month : calendar["all"]) {
    for (const Json& day : month["days"]) {
      busiest = std::max(busiest, day["g"].size());
      for (const Json& g : day["g"]) {
        bool isScored = scored(g);
        states.insert(isScored ? "scored" : "time");
        if (g["tv"] == "S") states.insert("tv S");
        if (g["tv"] == "2") states.insert("tv 2");
        if (g["lv"] == "Y" && !isScored) states.insert("live badge");
        if (g["lv"] == "Y" && isScored) states.insert("live scored");
        // The purchase states need a game without a score, with a "url" and not marked live. A
        // live game with a "url" counts as a live badge instead.
        if (!isScored && g["url"] != "" && g["lv"] != "Y") {
          states.insert(g["d"] == kToday ? "buy today" : "buy");
        }
        if (!isScored && g["url2"] != "") states.insert("page");
        if (!isScored && g["url2"] == "") states.insert("no page");
      }
    }
  }
  EXPECT_EQ(states, (std::set<std::string>{"scored", "time", "tv S", "tv 2", "live badge",
                                           "live scored", "buy", "buy today", "page", "no page"}));
  EXPECT_EQ(busiest, 7u);
  EXPECT_EQ(getJson("/app_krv4/home_jsonV24.asp")["live"], "Y");

  // A set of the list lengths that occur: the box scores must include some with no news, some with
  // one item and some with three, and no other number.
  std::set<std::size_t> news;
  bool withVideo = false, withoutVideo = false, totals = false;
  // These are the raw files, with their placeholders unfilled. That does no harm here, where
  // values are counted or compared with fixed strings.
  for (const auto& entry : fs::directory_iterator(kDemo / "app_krv4" / "box_jsonV23")) {
    const Json box = Json::parse(readFile(entry.path()));
    news.insert(box["news"].size());
    (box["img"] == "" ? withoutVideo : withVideo) = true;
    for (const Json& row : box["stats"]) totals |= row["num"] == "999";
  }
  EXPECT_EQ(news, (std::set<std::size_t>{0, 1, 3}));
  EXPECT_TRUE(withVideo && withoutVideo && totals);
}

TEST_F(DemoDocuments, PicturesAreServedWithTheirType) {
  for (const auto& [name, type] : std::map<std::string, std::string>{
           {"hero_116.jpg", "image/jpeg"}, {"ad_home.png", "image/png"}}) {
    auto res = get("/files/fotos/" + name);
    ASSERT_TRUE(res) << name;
    EXPECT_EQ(res->status, 200) << name;
    EXPECT_EQ(res->get_header_value("Content-Type"), type);
    // Compared byte for byte with the file, so a picture that was altered or cut short on the way
    // fails.
    EXPECT_EQ(res->body, readFile(kDemo / "files" / "fotos" / name));
  }
  // Both targets try to climb out of the picture folder, one with plain dots and one with encoded
  // slashes. Either refusal will do, but some answer has to come.
  for (const char* target : {"/files/fotos/../league.json", "/files/fotos/..%2F..%2Fleague.json"}) {
    auto res = get(target);
    ASSERT_TRUE(res) << target;
    EXPECT_TRUE(res->status == 400 || res->status == 404) << target;
  }
  // A query value that cannot name a file names no variant: the endpoint's own document.
  auto team = get("/app_krv4/team_json_2023.asp?team=..%2F..%2Fetc");
  ASSERT_TRUE(team);
  EXPECT_EQ(team->status, 200);
  // "teams" is the key that holds the list in league.json, so its absence shows that this file was
  // not what the server sent.
  EXPECT_EQ(team->body.find("\"teams\""), std::string::npos);
}

TEST_F(DemoDocuments, PictureSizesInTheDocumentsAreTheFilesSizes) {
  const fs::path fotos = kDemo / "files" / "fotos";
  const std::string photoBase = server_->baseUrl() + "/files/fotos/";
  // Filled by check() with each picture that a document names, and used after the walk to find
  // files that no document names.
  std::set<std::string> named;
  // An ASSERT inside the lambda returns from the lambda alone, so a missing picture is reported
  // and the walk goes on to the next one.
  auto check = [&](const std::string& where, const std::string& name, const Json& w,
                   const Json& h) {
    named.insert(name);
    const std::string bytes = readFile(fotos / name);
    ASSERT_FALSE(bytes.empty()) << where << ": " << name << " is missing";
    EXPECT_EQ(pictureSize(bytes), std::make_pair(w.get<int>(), h.get<int>())) << where << name;
  };
  for (const auto& entry : fs::recursive_directory_iterator(kDemo / "app_krv4")) {
    if (entry.path().extension() != ".json") continue;
    const std::string where = entry.path().filename().string() + ": ";
    eachObject(Json::parse(readFile(entry.path())), [&](const Json& o) {
      // Absent keys and values of another type give an empty string, so the conditions below can
      // be asked of any object.
      auto text = [&](const char* key) {
        return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : "";
      };
      // "img0" comes first because "ww" and "hh" then describe its "w200_" file and not the
      // picture in "img". Without "img0" they describe "img" itself, provided that the width is
      // above zero.
      if (!text("img0").empty()) {
        check(where, "w200_" + text("img0"), o["ww"], o["hh"]);
      } else if (!text("img").empty() && o.contains("ww") && o["ww"].get<int>() > 0) {
        check(where, text("img"), o["ww"], o["hh"]);
      }
      if (!text("adsImg").empty()) check(where, text("adsImg"), o["aw"], o["ah"]);
      // The documents are read from disk, so the base address is still the literal placeholder. It
      // and the folder are 21 characters long, and what follows is the file name.
      if (text("url").find("{{BASE}}/files/fotos/") == 0) {
        check(where, text("url").substr(21), o["width"], o["height"]);
      }
    });
  }
  uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(fotos)) {
    total += entry.file_size();
    EXPECT_TRUE(named.count(entry.path().filename().string())) << entry.path() << " is unused";
  }
  // Keeps the pictures together below 3 MiB, that is 3145728 bytes.
  EXPECT_LT(total, 3u * 1024 * 1024);
  // The playlist's thumbnails are absolute addresses on this server.
  const Json playlist = getJson("/app_krv4/playlist_json.asp");
  const std::string first = playlist["items"][0]["snippet"]["thumbnails"]["medium"]["url"];
  EXPECT_EQ(first.rfind(photoBase, 0), 0u);
  // get() takes a target without scheme and host, so the server's base address is cut off the
  // front first.
  EXPECT_EQ(get(first.substr(server_->baseUrl().size()))->status, 200);
}

TEST_F(DemoDocuments, CoversEveryKindThatTheScreensRead) {
  const Json home = getJson("/app_krv4/home_jsonV24.asp");
  std::set<std::string> kinds;
  for (const Json& item : home["news"]) kinds.insert(item["tipo"].get<std::string>());
  // Equality works both ways: a kind missing from the demo news fails, and so does a new one that
  // is not listed here.
  EXPECT_EQ(kinds, (std::set<std::string>{"N", "E", "V", "F", "Z", "T", "K", "P"}));
  EXPECT_EQ(home["anot"].size(), 2u);
  EXPECT_EQ(home["ads"], 1);

  // Exactly one video lacks the "default" thumbnail, so the demo data includes the case in which a
  // reader has to do without it.
  int withoutDefault = 0;
  const Json playlist = getJson("/app_krv4/playlist_json.asp");
  for (const Json& item : playlist["items"]) {
    const Json& snippet = item["snippet"];
    EXPECT_TRUE(snippet["resourceId"]["videoId"].is_string());
    if (!snippet["thumbnails"].contains("default")) ++withoutDefault;
  }
  EXPECT_EQ(withoutDefault, 1);

  int withoutUrl = 0;
  const Json tickets = getJson("/app_krv4/tickets_json.asp");
  // The comparison adds 1 for each offer whose "url" is empty; one such offer has to exist.
  for (const Json& offer : tickets) withoutUrl += offer["url"] == "";
  EXPECT_EQ(withoutUrl, 1);

  const Json standing = getJson("/app_krv4/standingV2_json.asp");
  std::set<std::string> groups;
  for (const Json& row : standing["standing"]) groups.insert(row["grupo"].get<std::string>());
  EXPECT_EQ(groups.size(), 2u);
  EXPECT_EQ(standing["ads"], 1);

  std::string categories;
  const Json leaders = getJson("/app_krv4/leaders_json.asp");
  for (const Json& row : leaders) {
    const std::string code = row["grupo"];
    // Adds a code when its first letter differs from the last one added, so rows P, P, R, A give
    // "PRA". A group split in two would add its letter twice and fail, which checks the order and
    // that rows of a group stay together.
    if (categories.empty() || categories.back() != code[0]) categories += code;
  }
  EXPECT_EQ(categories, "PRA");

  // Every story of the news list has its own page with app links.
  const std::string fallback = get("/app_krv4/app_not.asp")->body;
  const Json news = getJson("/app_krv4/newsV6_json.asp");
  for (const Json& item : news["news"]) {
    const std::string page = get("/app_krv4/app_not.asp?r=" + item["nr"].get<std::string>())->body;
    // A story without a page of its own would show the same text as the request without a number,
    // hence the comparison with that answer.
    EXPECT_NE(page, fallback) << item["nr"];
    EXPECT_NE(page.find("appcall://"), std::string::npos) << item["nr"];
  }
}

}  // namespace
}  // namespace korva::demo
