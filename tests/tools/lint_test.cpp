// korva lint on the demo league and on small broken folders: each broken folder gives exactly
// its finding, at the right file and path.
#include "tools/lint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "platform/json_read.h"

namespace korva::tools {
namespace {

namespace fs = std::filesystem;

// The league's own team list, used for every fixture: ZEB and TOR pass because they are in it, and
// the UnknownTeam case relies on QQQ being absent from it.
const fs::path kTeams = fs::path(KORVA_RES_DIR) / "team.json";

// Each object owns one directory on disk and deletes it when it goes out of scope, so don't copy a
// Folder: the copy would hold the same root_ and delete it under the other.
class Folder {
 public:
  // Keys of the map are paths relative to the root, values are the file texts. The pictures are
  // written first, for every fixture, so a document can name a.jpg or p.png without a finding of
  // its own. The PNG needs its explicit length of 29 because the header holds zero bytes, at which
  // a plain C string would end.
  explicit Folder(const std::map<std::string, std::string>& files) {
    // The counter tells apart several folders of one process, the process id those of test
    // processes running at the same time.
    static int n = 0;
    root_ = fs::temp_directory_path() /
            ("korva-lint-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    fs::create_directories(root_ / "files" / "fotos");
    // Both files stay empty, which is enough for the check that a picture exists. The w200_ name
    // is the one looked up for an img0 picture: the SmallPictureAbsent case names b.jpg and is
    // told that w200_b.jpg is absent.
    for (const char* picture : {"a.jpg", "w200_a.jpg"})
      std::ofstream(root_ / "files/fotos" / picture);
    // A PNG of 4 x 2 pixels (its header is all that is read).
    std::ofstream(root_ / "files/fotos/p.png", std::ios::binary) << std::string_view(
        "\x89PNG\r\n\x1a\n\0\0\0\x0d"
        "IHDR\0\0\0\x04\0\0\0\x02\x08\x06\0\0\0",
        29);
    for (const auto& [name, text] : files) {
      // Names can be nested, such as app_krv4/box_jsonV23/nr=1.json, and an ofstream doesn't
      // create directories. The stream is a temporary, so the text is flushed and closed before
      // the linter reads it.
      fs::create_directories((root_ / name).parent_path());
      std::ofstream(root_ / name) << text;
    }
  }
  // Runs also when an ASSERT leaves the test early, since that is an ordinary return.
  ~Folder() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// The fixed day keeps date placeholders the same on every run. EXPECT is used because ASSERT can't
// return from a function with a result; after a failure the caller gets an empty report and the
// test is already marked as failed.
LintReport lint(const fs::path& root) {
  std::string error;
  auto report = lintFolder({.root = root, .teamList = kTeams, .today = "2026-12-22"}, error);
  EXPECT_TRUE(report) << error;
  return report ? *report : LintReport{};
}

// Only feeds failure messages, so that a wrong number of findings shows what they were.
std::string lines(const LintReport& r) {
  std::string s;
  for (const auto& f : r.findings) s += formatFinding(f) + "\n";
  return s;
}

TEST(Lint, TheDemoLeagueHasNoFindings) {
  LintReport r = lint(KORVA_DEMO_DIR);
  // These two checks keep the empty findings list from passing for the wrong reason: a folder with
  // hardly any documents read, or team codes never compared.
  EXPECT_GT(r.documents, 50);
  EXPECT_TRUE(r.teamsChecked);
  EXPECT_TRUE(r.findings.empty()) << lines(r);
}

// A home document whose fourth card names a picture 0 wide: the example of the README.
std::string home(const std::string& fourthWidth) {
  // Three sound cards come before the odd one, so the odd one has index 3 and its width is
  // reported at /news/3/ww.
  std::string card =
      R"({"tipo": "N", "nr": "1", "img": "a.jpg", "ww": 640, "hh": 360, "title": "T"})";
  // The width is pasted in without quotes, so it must be a JSON value itself: 0 gives the number
  // 0, and a text would have to bring its own quotes.
  std::string odd = R"({"tipo": "N", "nr": "4", "img": "a.jpg", "ww": )" + fourthWidth +
                    R"(, "hh": 360, "title": "T"})";
  return R"({"ver": "V24", "img": "a.jpg", "ww": 750, "hh": 480, "nr": "1", "descrip": "Hero",
             "cal": [], "news": [)" +
         card + "," + card + "," + card + "," + odd + "]}";
}

TEST(Lint, PrintsCompilerStyleLinesAndASummary) {
  Folder f({{"app_krv4/home_jsonV24.json", home("0")}});
  std::ostringstream out, err;
  int code = lintMain({f.root().string()}, out, err, KORVA_RES_DIR);
  EXPECT_EQ(code, 1) << err.str();
  EXPECT_EQ(out.str(),
            "app_krv4/home_jsonV24.json:/news/3/ww: error: picture width is 0: the slot is 0 "
            "high and no picture is asked\n"
            "lint: 1 error, 0 warnings in 1 document\n");

  // A fresh stream, because the first run's lines are still in out and would spoil the JSON.
  std::ostringstream json;
  EXPECT_EQ(lintMain({f.root().string(), "--json"}, json, err, KORVA_RES_DIR), 1);
  Json doc = parseJson(json.str());
  ASSERT_TRUE(doc.is_object()) << json.str();
  EXPECT_EQ(doc["errors"], 1);
  EXPECT_EQ(doc["findings"][0]["path"], "/news/3/ww");
  EXPECT_EQ(doc["findings"][0]["severity"], "error");
}

// Exit code 0 means no findings and 2 that the lint couldn't run, here for a missing folder and
// for no folder argument. Code 1, for an error found, is checked in the test above.
TEST(Lint, ExitCodes) {
  Folder clean({{"app_krv4/home_jsonV24.json", home("640")}});
  std::ostringstream out, err;
  EXPECT_EQ(lintMain({clean.root().string()}, out, err, KORVA_RES_DIR), 0) << out.str();
  // Must come before the two failing calls, which write to the same stream.
  EXPECT_EQ(out.str(), "lint: no findings in 1 document\n");
  EXPECT_EQ(lintMain({(clean.root() / "missing").string()}, out, err, KORVA_RES_DIR), 2);
  EXPECT_EQ(lintMain({}, out, err, KORVA_RES_DIR), 2);
}

// One document and the single finding it must give. The path is compared in full and is empty when
// the finding concerns the whole file; says needs only to occur in the message.
struct Case {
  const char* name;
  std::string file, text;
  std::string path;
  Severity severity;
  std::string says;  // a part of the message
  // GoogleTest picks this up to print the parameter by name instead of dumping its bytes.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Changes the first match only. When from isn't found the text comes back unchanged, so a case
// whose pattern no longer fits its builder fails for want of a finding.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  if (auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

const char* kTickets = "app_krv4/tickets_json.json";
const char* kTeamsList = "app_krv4/teams_json.json";
// The extra fields must start with a comma. They may repeat a key already given: the WrongType
// case adds a second url, and it is this later value that the finding is about.
std::string ticket(const std::string& fields) {
  return R"([{"ioc": "ZEB", "descrip": "Cebras vs Toros", "url": "", "nr": "1")" + fields + "}]";
}
// The item becomes /news/0, while top adds keys beside news and must start with a comma.
std::string homeWith(const std::string& item, const std::string& top = "") {
  return R"({"ver": "V24", "img": "a.jpg", "ww": 750, "hh": 480, "nr": "1", "descrip": "Hero",
             "cal": [], "news": [)" +
         item + "]" + top + "}";
}
// A card without findings, for cases whose fault lies elsewhere in the home document.
std::string card =
    R"({"tipo": "N", "nr": "1", "img": "a.jpg", "ww": 640, "hh": 360, "title": "T"})";
// Starts with a comma so that it can be passed as the top of homeWith; its one entry is then at
// /anot/0.
std::string notification(const std::string& type, const std::string& url = "1") {
  return ", \"anot\": [{\"nr\": \"8001\", \"title\": \"Hola\", \"type\": \"" + type +
         "\", \"url\": \"" + url + "\", \"sn\": \"1\"}]";
}
// The value of all is raw JSON: the list from month or the object from calendarGames.
std::string calendar(const std::string& all, const std::string& top = "") {
  return R"({"dia": 0, "ads": 0, "all": )" + all + top + "}";
}
// An offset of 1 is accepted, which lets BadNumberDirective use this month as sound filler; 9 is
// outside 1 to 7 and gives the OutOfRange finding.
std::string month(const std::string& offset) {
  return R"([{"mes": "MARZO", "offset": )" + offset +
         R"(, "mesidx": 1, "days": [{"d": "Lunes", "g": []}]}])";
}
// The format is put in quotes here but the day is not, so 0 arrives as a number and the text case
// passes its quotes along.
std::string calendarGames(const std::string& format, const std::string& day) {
  return R"({"$calendar": {"mes": ")" + format + R"(", "games": [{"day": )" + day +
         R"(, "nr": "1", "v": "ZEB", "h": "TOR", "vs": "0", "hs": "0"}]}})";
}
std::string box(const std::string& top) {
  return R"({"header": {"vioc": "ZEB", "hioc": "TOR", "vscore": "80", "hscore": "70"},
             "stats": [])" +
         top + "}";
}
// The page has a single heading in grupo, and a game's group counts from 1: group 1 fits, while
// group 2 points past the end and is reported at /cal/0/grupo.
std::string teamPage(const std::string& gameGroup) {
  return R"({"descrip": "Cebras", "name": "Cebras", "ioc": "ZEB", "color": "#112233", "msg": "",
             "stats": [], "roster": [], "grupo": ["PRIMERA"], "dias": ["SAB"], "aw": 640,
             "ah": 100, "cal": [{"grupo": )" +
         gameGroup + R"(, "d": 1, "v": "ZEB", "h": "TOR", "vs": "0", "hs": "0", "nr": "1"}]})";
}

// Empty because the folder depends on the parameter and is built in the test body.
class LintRules : public ::testing::TestWithParam<Case> {};

TEST_P(LintRules, GiveExactlyTheirFinding) {
  const Case& c = GetParam();
  Folder f(std::map<std::string, std::string>{{c.file, c.text}});
  LintReport r = lint(f.root());
  // Stops the test before findings[0] is read from an empty list, and also fails when a fixture
  // sets off a second rule besides its own.
  ASSERT_EQ(r.findings.size(), 1u) << lines(r);
  const Finding& got = r.findings[0];
  EXPECT_EQ(got.file, c.file);
  EXPECT_EQ(got.path, c.path);
  EXPECT_EQ(got.severity, c.severity);
  EXPECT_NE(got.message.find(c.says), std::string::npos) << got.message;
}

// A new case must be sound in everything but its one fault. PictureOutOfProportion, for example,
// uses the existing p.png with a nonzero size and a web address, so only the shape differs: 4x2 is
// twice as wide as high, 640x640 is square. The last two cases are about the file's name, so their
// path is empty. The names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LintRules,
    ::testing::Values(
        Case{"NotJson", kTickets, "[{\"ioc\": \"ZEB\",}]", "", Severity::Error, "not JSON"},
        Case{"WrongShape", kTickets, "{\"ioc\": \"ZEB\"}", "", Severity::Error,
             "a record where a list is expected"},
        Case{"NumberAsText", "app_krv4/home_jsonV24.json", homeWith(card, ", \"nm\": \"20\""),
             "/nm", Severity::Error, "a number given as text"},
        Case{"WrongType", kTickets, ticket(", \"url\": [\"x\"]"), "/0/url", Severity::Error,
             "is a list where a text is needed"},
        Case{"MissingKey", kTeamsList, R"([{"ioc": "ZEB", "descrip": "Cebras"}])", "/0/nr",
             Severity::Error, "missing nr (team number)"},
        Case{"ZeroHeight", "app_krv4/live_json.json",
             R"([{"ma": "LIGA", "img": "a.jpg", "ww": 640, "hh": 0, "url": "https://x.example"}])",
             "/0/hh", Severity::Error, "picture height is 0: the slot is 0 high"},
        Case{"PictureAbsent", "app_krv4/live_json.json",
             R"([{"ma": "LIGA", "img": "b.jpg", "ww": 640, "hh": 90, "url": "https://x.example"}])",
             "/0/img", Severity::Error, "picture \"b.jpg\" is not in files/fotos/"},
        Case{"SmallPictureAbsent", "app_krv4/home_jsonV24.json",
             homeWith(R"({"tipo": "Z", "nr": "1", "img0": "b.jpg", "ww": 1, "hh": 1})"),
             "/news/0/img0", Severity::Error, "picture \"w200_b.jpg\""},
        Case{"UnknownTeam", kTickets, R"([{"ioc": "QQQ", "descrip": "x", "url": ""}])", "/0/ioc",
             Severity::Error, "team code \"QQQ\" is not in the league's team list"},
        Case{"ColourNotHex", "app_krv4/home_jsonV24.json", homeWith(card, ", \"pcolor1\": \"red\""),
             "/pcolor1", Severity::Error, "\"red\" is not a colour (#rrggbb)"},
        Case{"AddressNotWeb", kTickets, ticket(", \"url\": \"ftp://tickets.example\""), "/0/url",
             Severity::Error, "is not an http(s) address"},
        Case{"AddressToNoFile", "app_krv4/box_jsonV23.json",
             replaced(box(""), "\"hscore\": \"70\"}",
                      "\"hscore\": \"70\", \"stats\": \"{{BASE}}/app_krv4/stats_html.asp?nr=1\"}"),
             "/header/stats", Severity::Error, "names no file of the folder"},
        Case{"UnknownNotificationType", "app_krv4/home_jsonV24.json",
             homeWith(card, notification("CALENDAR")), "/anot/0/type", Severity::Error,
             "unknown notification type \"CALENDAR\""},
        Case{"NotificationLeadsNowhere", "app_krv4/home_jsonV24.json",
             homeWith(card, notification("BLOGS")), "/anot/0/type", Severity::Warning,
             "leads to content this app does not have"},
        Case{"NotificationAddress", "app_krv4/home_jsonV24.json",
             homeWith(card, notification("URL01", "www.example.com")), "/anot/0/url",
             Severity::Error, "is not an http(s) address"},
        Case{
            "UnknownFeedKind", "app_krv4/home_jsonV24.json",
            homeWith(R"({"tipo": "Q", "nr": "1", "img": "a.jpg", "ww": 1, "hh": 1, "title": "T"})"),
            "/news/0/tipo", Severity::Error, "unknown feed kind \"Q\""},
        Case{"PollOptionsAllEmpty", "app_krv4/home_jsonV24.json",
             homeWith(R"({"tipo": "P", "nr": "9001", "descrip": "¿Quién?", "p1": "", "p2": "",
                          "p3": "", "p4": "", "v1": 0, "v2": 0, "v3": 0, "v4": 0})"),
             "/news/0", Severity::Error, "the poll's options are all empty"},
        Case{"UnknownPlaceholder", kTickets, ticket(", \"grupo\": \"{{TODAY}}\""), "/0/grupo",
             Severity::Error, "does not fill {{TODAY}}"},
        Case{"BadDateOffset", kTickets, ticket(", \"grupo\": \"{{DATE:tomorrow}}\""), "/0/grupo",
             Severity::Error, "bad day offset"},
        Case{"UnknownDateDirective", "app_krv4/cal23_json.json",
             calendar(calendarGames("%^B %Q", "0")), "/all/$calendar/mes", Severity::Error,
             "does not know the date directive \"%Q\""},
        Case{"CalendarDayNotANumber", "app_krv4/cal23_json.json",
             calendar(calendarGames("%^B %Y", "\"mañana\"")), "/all/$calendar/games/0/day",
             Severity::Error, "days from today"},
        Case{
            "BadNumberDirective", "app_krv4/cal23_json.json",
            replaced(calendar(month("1"), ", \"dia\": {\"$number\": \"hoy\"}"), "\"dia\": 0, ", ""),
            "/dia", Severity::Error, "holds no number"},
        Case{"OutOfRange", "app_krv4/cal23_json.json", calendar(month("9")), "/all/0/offset",
             Severity::Error, "is 9, not 1 to 7"},
        Case{"GroupOutsideHeadings", "app_krv4/team_json_2023/team=1.json", teamPage("2"),
             "/cal/0/grupo", Severity::Error, "the list grupo has 1 entries"},
        Case{"VideoMissing", "app_krv4/box_jsonV23/nr=1.json", box(", \"img\": \"v.jpg\""),
             "/video", Severity::Error, "img says the game has a video"},
        Case{"UpdateAlert", "app_krv4/home_jsonV24.json",
             replaced(homeWith(card), "\"V24\"", "\"V23\""), "/ver", Severity::Warning,
             "every fan sees the update alert"},
        Case{"TitleLongerThanItsRow", kTickets,
             replaced(ticket(""), "Cebras vs Toros",
                      "Cebras vs Toros, jornada doce del campeonato nacional, "
                      "Pabellón Las Rayas, puertas a las 18:00, entradas en taquilla "
                      "y en línea hasta agotar existencias"),
             "/0/descrip", Severity::Warning, "longer than its row shows"},
        Case{
            "PictureOutOfProportion", "app_krv4/live_json.json",
            R"([{"ma": "LIGA", "img": "p.png", "ww": 640, "hh": 640, "url": "https://x.example"}])",
            "/0/ww", Severity::Warning, "is 4x2 pixels but the document says 640x640"},
        Case{"FileNoEndpointAsks", "app_krv4/teams_json2.json", "[]", "", Severity::Warning,
             "no endpoint of the app"},
        Case{"VariantKeyNeverSent", "app_krv4/team_json_2023/nr=1.json", teamPage("1"), "",
             Severity::Warning, "the app never sends nr"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::tools
