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

// This is the team list lint() hands to lintFolder. The cases count on it knowing ZEB and TOR and
// not knowing QQQ.
const fs::path kTeams = fs::path(KORVA_RES_DIR) / "team.json";

// Builds only the parts of a PNG around its pixel data, so a file of a few dozen bytes can state
// any size. png(20000, 20000) makes the over-large picture without writing 400 million pixels.
std::string png(unsigned w, unsigned h, bool whole = true) {
  // PNG stores its sizes as four bytes with the highest first: 20000 is 0x4E20 and becomes 00 00
  // 4E 20. The shifts give the same order whatever the byte order of the machine.
  auto be = [](unsigned v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  // The length is passed because the literal holds zero bytes; built from the pointer alone, the
  // string would stop at the first of them. The 16 bytes are the 8 of the signature, 4 of the
  // chunk length and 4 of the chunk name.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // The chunk length 0x0d promises 13 bytes: 4 of width, 4 of height and the first 5 of these 9.
  // The last 4 stand where the chunk's checksum goes and are left at zero.
  s += be(w) + be(h) + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  // The closing chunk marks the file as complete, which keeps a case about size or proportion from
  // also being reported as cut short.
  if (whole) s += std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  return s;
}

// A league folder on disk for the life of one object. It starts with the pictures that the helper
// documents name, so that a test adds only what its own finding needs.
class Folder {
 public:
  explicit Folder(const std::map<std::string, std::string>& files) {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // folders of one program apart. ExitCodes has five of them alive at once.
    static int n = 0;
    root_ = fs::temp_directory_path() /
            ("korva-lint-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    // The pictures folder is there even when no files are passed, so an "empty" Folder is one
    // without documents. Its absence is a finding of its own.
    fs::create_directories(root_ / "files" / "fotos");
    // A whole JPEG of no stated size, which no proportion is compared with.
    for (const char* picture : {"a.jpg", "w200_a.jpg"})
      std::ofstream(root_ / "files/fotos" / picture, std::ios::binary)
          << std::string_view("\xFF\xD8\xFF\xE0\x00\x02\xFF\xD9", 8);
    // A PNG of 4 x 2 pixels: its header and its end are what is read.
    std::ofstream(root_ / "files/fotos/p.png", std::ios::binary) << png(4, 2);
    // Written after the standard pictures, so an entry with the name of one of them replaces it.
    for (const auto& [name, text] : files) {
      fs::create_directories((root_ / name).parent_path());
      // The stream is a temporary that closes at the end of this statement, so the whole text is
      // on disk before any test lints the folder.
      std::ofstream(root_ / name) << text;
    }
  }
  // Deletes the folder and all that a test added to it later, links included; remove_all removes a
  // link and not what it points to. Paths taken from root() lead nowhere after this.
  ~Folder() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Runs the linter in-process with a fixed day, so that findings which quote a date are the same on
// every run: day 0 of a calendar is 2026-12-22.
LintReport lint(const fs::path& root) {
  std::string error;
  auto report = lintFolder({.root = root, .teamList = kTeams, .today = "2026-12-22"}, error);
  EXPECT_TRUE(report) << error;
  // EXPECT_TRUE records a failure but does not leave the function, so an empty report stands in
  // and the optional is not read without a value. The test has already failed by then, even if its
  // later checks on the empty report pass.
  return report ? *report : LintReport{};
}

// Used as the failure message of the count checks, so that an unexpected finding shows itself and
// not just a wrong number.
std::string lines(const LintReport& r) {
  std::string s;
  for (const auto& f : r.findings) s += formatFinding(f) + "\n";
  return s;
}

TEST(Lint, TheDemoLeagueHasNoFindings) {
  LintReport r = lint(KORVA_DEMO_DIR);
  // With no documents read there would be no findings either, so this bound and the next check
  // keep the test from passing on a run that looked at nothing.
  EXPECT_GT(r.documents, 50);
  EXPECT_TRUE(r.teamsChecked);
  EXPECT_TRUE(r.findings.empty()) << lines(r);
}

// A home document whose fourth card names a picture 0 wide: the example of the README.
std::string home(const std::string& fourthWidth) {
  std::string card =
      R"({"tipo": "N", "nr": "1", "img": "a.jpg", "ww": 640, "hh": 360, "title": "T"})";
  // The width goes in as raw JSON text, not as a number, so the caller decides how it is written.
  std::string odd = R"({"tipo": "N", "nr": "4", "img": "a.jpg", "ww": )" + fourthWidth +
                    R"(, "hh": 360, "title": "T"})";
  return R"({"ver": "V24", "img": "a.jpg", "ww": 750, "hh": 480, "nr": "1", "descrip": "Hero",
             "cal": [], "news": [)" +
         card + "," + card + "," + card + "," + odd + "]}";
}

// Column 306 can be recounted: 33 characters come before the first card, and three cards of 76
// with their commas take 231, so the fourth opens at 265. Its "ww" key is 41 further on. Any
// change of spacing in home() moves it.
TEST(Lint, PrintsCompilerStyleLinesAndASummary) {
  Folder f({{"app_krv4/home_jsonV24.json", home("0")}});
  std::ostringstream out, err;
  int code = lintMain({f.root().string()}, out, err, KORVA_RES_DIR);
  EXPECT_EQ(code, 1) << err.str();
  EXPECT_EQ(out.str(),
            "app_krv4/home_jsonV24.json:2:306:/news/3/ww: error: picture width is 0: the slot is 0 "
            "high and no picture is asked\n"
            "lint: 1 error, 0 warnings in 1 document\n");

  // The second run needs a stream of its own, since the parser must get the JSON alone. The exit
  // code has to be the same as for the printed form.
  std::ostringstream json;
  EXPECT_EQ(lintMain({f.root().string(), "--json"}, json, err, KORVA_RES_DIR), 1);
  Json doc = parseJson(json.str());
  // Stops here if the output did not parse to an object, because the lookups below need one.
  ASSERT_TRUE(doc.is_object()) << json.str();
  EXPECT_EQ(doc["errors"], 1);
  EXPECT_EQ(doc["findings"][0]["path"], "/news/3/ww");
  EXPECT_EQ(doc["findings"][0]["severity"], "error");
  EXPECT_EQ(doc["findings"][0]["pointer"], "/news/3/ww");
  EXPECT_EQ(doc["findings"][0]["line"], 2);
  EXPECT_EQ(doc["findings"][0]["column"], 306);
  EXPECT_EQ(doc["findings"][0]["rule"], "picture-size");
  EXPECT_EQ(doc["findings"][0]["effect"], "the slot is 0 high and no picture is asked");
}

// Declared early for FollowsSymlinkedDocuments; the body is further down with the other document
// builders.
std::string box(const std::string& top);

// The rows fix the three codes: 0 for no findings or only notes, 1 when there is an error, 2 when
// the arguments or the folder give nothing to check.
TEST(Lint, ExitCodes) {
  Folder nested({{"league/app_krv4/home_jsonV24.json", home("640")}});
  Folder clean({{"app_krv4/home_jsonV24.json", home("640")}});
  Folder broken({{"app_krv4/home_jsonV24.json", home("0")}});
  // Only the hero picture has the width 750, the cards have 640, so one number turns into text.
  // The app still reads it, which makes it a note and leaves the code at 0.
  std::string numberAsText = home("640");
  numberAsText.replace(numberAsText.find("\"ww\": 750"), 9, "\"ww\": \"750\"");
  Folder noted({{"app_krv4/home_jsonV24.json", numberAsText}});
  Folder empty(std::map<std::string, std::string>{});
  // Several rows build their arguments from the clean folder, so that the path or option under
  // test is all that can go wrong in them.
  const std::string root = clean.root().string();
  struct Exit {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string says;  // a part of what is printed
  };
  for (const Exit& e : std::vector<Exit>{
           {"clean", {root}, 0, "lint: no findings in 1 document"},
           {"findings", {broken.root().string()}, 1, "1 error, 0 warnings"},
           {"notes only",
            {noted.root().string(), "--teams", kTeams.string()},
            0,
            "0 errors, 0 warnings, 1 note"},
           {"empty folder", {empty.root().string()}, 2, "holds no documents of the league"},
           {"one folder too deep", {root + "/app_krv4"}, 2, "the league's root is " + root},
           {"a league one level down",
            {nested.root().string()},
            2,
            "the league's root is " + (nested.root() / "league").string()},
           {"missing folder", {root + "/missing"}, 2, "not a folder"},
           {"unreadable team list",
            {root, "--teams", root + "/none.json"},
            2,
            "--teams " + root + "/none.json: cannot read the file"},
           {"no folder", {}, 2, "which folder?"}}) {
    std::ostringstream out, err;
    // EXPECT and not ASSERT, so that one failing row does not hide the rows after it.
    EXPECT_EQ(lintMain(e.args, out, err, KORVA_RES_DIR), e.code)
        << e.name << out.str() << err.str();
    // Both streams are searched together, so a row does not have to say whether its text is a
    // result or a complaint.
    EXPECT_NE((out.str() + err.str()).find(e.says), std::string::npos)
        << e.name << ": " << out.str() << err.str();
  }
}

// The document names five pictures, the hero's and one for each card. With the folder gone, they
// must not turn into five findings.
TEST(Lint, AMissingPicturesFolderIsOneFinding) {
  Folder f({{"app_krv4/home_jsonV24.json", home("640")}});
  // Done after construction, because the Folder constructor always creates the pictures folder.
  fs::remove_all(f.root() / "files");
  LintReport r = lint(f.root());
  // ASSERT, since the next line reads the first finding and would run past the end of an empty
  // list.
  ASSERT_EQ(r.findings.size(), 1u) << lines(r);
  EXPECT_EQ(r.findings[0].rule, "picture-folder");
}

TEST(Lint, FollowsSymlinkedDocuments) {
  // This folder's own team list has only ZEB, while the box score below also names TOR. No finding
  // is expected, so the codes are not judged by this list alone.
  Folder f({{"app_krv4/home_jsonV24.json", home("640")},
            {"elsewhere/teams.json", R"([{"ioc": "ZEB", "descrip": "Cebras", "nr": "1"}])"}});
  // One link is to a file and the one below is to a directory, as the two can be handled
  // differently when a folder is walked.
  fs::create_symlink(f.root() / "elsewhere/teams.json", f.root() / "app_krv4/teams_json.json");
  fs::create_directories(f.root() / "shared");
  std::ofstream(f.root() / "shared/nr=1.json") << box("");
  fs::create_directory_symlink(f.root() / "shared", f.root() / "app_krv4/box_jsonV23");
  LintReport r = lint(f.root());
  // The home document, the linked team list and the box score in the linked directory. The targets
  // outside app_krv4 must not be counted again, which would give 5.
  EXPECT_EQ(r.documents, 3);
  EXPECT_TRUE(r.findings.empty()) << lines(r);
}

TEST(Lint, QuotesInvalidBytesEscaped) {
  // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
  // and the B of the team code is one.
  Folder f(std::map<std::string, std::string>{{"app_krv4/teams_json.json",
                                               "[{\"ioc\": \"Z\xe9"
                                               "B\", \"descrip\": \"x\", \"nr\": 1}]"}});
  std::ostringstream out, err;
  EXPECT_EQ(lintMain({f.root().string()}, out, err, KORVA_RES_DIR), 1);
  // Looks for the four printed characters, a backslash and then xe9. The next check makes sure
  // that the raw byte, which would make the output invalid UTF-8, is not there as well.
  EXPECT_NE(out.str().find("\\xe9"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find('\xe9'), std::string::npos);
}

// One broken document and the single finding it must give. The members are filled by position in
// the list at the end, so a new one belongs after the last, with a default.
struct Case {
  const char* name;
  std::string file, text;
  std::string path;
  Severity severity;
  std::string says;  // a part of the message
  // Both count from 1 and point at the key, not its value. A missing key has no place of its own,
  // so its record's opening brace is given: 1:2 for a team without nr.
  int line = 0, column = 0;
  // Files the finding depends on, such as a damaged picture, or the one box score that makes game
  // 77 a game without a document.
  std::map<std::string, std::string> more = {};  // other files of the folder
  // Found by GoogleTest when it prints a parameter, so a failure shows the name of the case and
  // not the bytes of the struct.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Changes the first match only. If the text is not found, the string comes back as it was, so
// after an edit to a builder the case fails for want of its finding.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  if (auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

const char* kTickets = "app_krv4/tickets_json.json";
const char* kTeamsList = "app_krv4/teams_json.json";
// The extra fields follow the last one, so they must begin with a comma. With ", " in front, the
// added key is at column 69; the "url" key that several cases replace is at 47.
std::string ticket(const std::string& fields) {
  return R"([{"ioc": "ZEB", "descrip": "Cebras vs Toros", "url": "", "nr": "1")" + fields + "}]";
}
std::string homeWith(const std::string& item, const std::string& top = "") {
  return R"({"ver": "V24", "img": "a.jpg", "ww": 750, "hh": 480, "nr": "1", "descrip": "Hero",
             "cal": [], "news": [)" +
         item + "]" + top + "}";
}
// A card without findings, for the cases whose fault is elsewhere in the document. It is 76
// characters long, and the expected columns of what follows it depend on that.
std::string card =
    R"({"tipo": "N", "nr": "1", "img": "a.jpg", "ww": 640, "hh": 360, "title": "T"})";
// The "type" key is at column 154 when this follows one card. The "url" key is at 171 for types of
// five letters, such as BOXSC and URL01, and moves with longer or shorter ones.
std::string notification(const std::string& type, const std::string& url = "1") {
  return ", \"anot\": [{\"nr\": \"8001\", \"title\": \"Hola\", \"type\": \"" + type +
         "\", \"url\": \"" + url + "\", \"sn\": \"1\"}]";
}
// The first argument is raw JSON and starts at column 29. BadNumberDirective cuts out the plain
// "dia" and adds another at the end, as leaving both would make a duplicate key.
std::string calendar(const std::string& all, const std::string& top = "") {
  return R"({"dia": 0, "ads": 0, "all": )" + all + top + "}";
}
// An offset from 1 to 7 is accepted: "1" gives a month without findings, and "9" gives the finding
// of OutOfRange.
std::string month(const std::string& offset) {
  return R"([{"mes": "MARZO", "offset": )" + offset +
         R"(, "mesidx": 1, "days": [{"d": "Lunes", "g": []}]}])";
}
// The day is raw JSON, counted from today, so a case can also pass a quoted text. With day 0 and
// the fixed date, the format %d/%m/%Y writes 22/12/2026.
std::string calendarGames(const std::string& format, const std::string& day) {
  return R"({"$calendar": {"mes": ")" + format + R"(", "games": [{"day": )" + day +
         R"(, "nr": "1", "v": "ZEB", "h": "TOR", "vs": "0", "hs": "0"}]}})";
}
std::string box(const std::string& top) {
  return R"({"header": {"vioc": "ZEB", "hioc": "TOR", "vscore": "80", "hscore": "70"},
             "stats": [])" +
         top + "}";
}
// The group of a game is a position in the headings, counted from 1. There is one heading here, so
// "1" fits and "2" is outside the list.
std::string teamPage(const std::string& gameGroup) {
  return R"({"descrip": "Cebras", "name": "Cebras", "ioc": "ZEB", "color": "#112233", "msg": "",
             "stats": [], "roster": [], "grupo": ["PRIMERA"], "dias": ["SAB"], "aw": 640,
             "ah": 100, "cal": [{"grupo": )" +
         gameGroup + R"(, "d": 1, "v": "ZEB", "h": "TOR", "vs": "0", "hs": "0", "nr": "1"}]})";
}

class LintRules : public ::testing::TestWithParam<Case> {};

// Exactly one finding means that the rest of the folder has to be without any. A new rule that
// objects to one of the shared builders fails many cases at once.
TEST_P(LintRules, GiveExactlyTheirFinding) {
  const Case& c = GetParam();
  std::map<std::string, std::string> files = c.more;
  files[c.file] = c.text;
  Folder f(files);
  LintReport r = lint(f.root());
  ASSERT_EQ(r.findings.size(), 1u) << lines(r);
  const Finding& got = r.findings[0];
  EXPECT_EQ(got.file, c.file);
  EXPECT_EQ(got.path, c.path);
  EXPECT_EQ(got.severity, c.severity);
  EXPECT_NE(got.message.find(c.says), std::string::npos) << got.message;
  // Compared as a pair, so that a failure prints line and column together.
  EXPECT_EQ(std::pair(got.line, got.column), std::pair(c.line, c.column)) << formatFinding(got);
  EXPECT_FALSE(got.rule.empty());
}

// Columns count characters and not bytes: in UnknownKey the Á is two bytes, yet the misspelt key
// is expected at 50, not 51. For a trailing comma the place is the comma, at 1:15, even when the
// brace is on the next line. The case names become test names, so each must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LintRules,
    ::testing::Values(
        Case{"NotJson", kTickets, "[{\"ioc\": \"ZEB\",}]", "", Severity::Error, "not JSON", 1, 15},
        Case{"TrailingComma", kTeamsList, "[{\"ioc\": \"ZEB\",\n  }]", "", Severity::Error,
             "trailing comma before }", 1, 15},
        Case{"UnescapedQuote", kTeamsList,
             "[{\"ioc\": \"ZEB\", \"nr\": \"1\",\n  \"descrip\": \"Los \"Toros\" de Ñuñoa\"}]", "",
             Severity::Error, "unescaped quote", 2, 19},
        Case{"NotUtf8", kTeamsList, "[{\"ioc\": \"ZEB\", \"nr\": \"1\", \"descrip\": \"Le\xf3n\"}]",
             "", Severity::Error, "byte \\xf3 is not UTF-8", 1, 42},
        Case{"MisspeltRequiredKey", kTeamsList,
             R"([{"ioc": "ZEB", "nr": "1", "desrcip": "Cebras"}])", "/0/desrcip", Severity::Error,
             "did you mean \"descrip\"? missing descrip", 1, 28},
        Case{"UnknownKey", kTeamsList,
             R"([{"descrip": "Águilas", "ioc": "ZEB", "nr": "1", "grupoo": "A"}])", "/0/grupoo",
             Severity::Warning, "unknown key \"grupoo\" in team, did you mean \"grupo\"?", 1, 50},
        Case{"DuplicateKey", kTeamsList,
             "[{\"ioc\": \"ZEB\", \"nr\": \"1\", \"descrip\": \"Cebras\",\n  \"descrip\": \"\"}]",
             "/0/descrip", Severity::Warning, "the app takes the later one, \"\"", 2, 3},
        Case{"EmptyTeamList", kTeamsList, "[]", "", Severity::Error, "the list is empty", 1, 1},
        Case{"DateFormat", "app_krv4/home_jsonV24.json",
             homeWith(card, ", \"hoy\": \"22/12/2026\""), "/hoy", Severity::Error,
             "is not a date as YYYY-MM-DD", 2, 113},
        Case{"CalendarDateFormat", "app_krv4/cal23_json.json",
             replaced(calendar(calendarGames("%^B %Y", "0")), "\"games\"",
                      "\"date\": \"%d/%m/%Y\", \"games\""),
             "/all/$calendar/date", Severity::Error, "writes \"22/12/2026\", not YYYY-MM-DD", 1,
             61},
        Case{"ValueOutsideItsSet", "app_krv4/box_jsonV23.json", box(", \"lv\": \"yes\""), "/lv",
             Severity::Error, "unknown \"Y\": the game is in progress", 2, 27},
        Case{"AddressWithASpace", kTickets,
             replaced(ticket(""), "\"url\": \"\"", "\"url\": \"https://tickets.example/a b\""),
             "/0/url", Severity::Error, "holds a space", 1, 47},
        Case{"PictureWrongCase", "app_krv4/live_json.json",
             R"([{"ma": "LIGA", "img": "A.JPG", "ww": 640, "hh": 90, "url": "https://x.example"}])",
             "/0/img", Severity::Error, "did you mean \"a.jpg\"?", 1, 17},
        Case{"PictureCutShort",
             "app_krv4/live_json.json",
             R"([{"ma": "LIGA", "img": "c.jpg", "ww": 640, "hh": 90, "url": "https://x.example"}])",
             "/0/img",
             Severity::Error,
             "is cut short",
             1,
             17,
             {{"files/fotos/c.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)}}},
        Case{
            "PictureTooLargeToDraw",
            "app_krv4/live_json.json",
            R"([{"ma": "LIGA", "img": "big.png", "ww": 20000, "hh": 20000, "url": "https://x.example"}])",
            "/0/img",
            Severity::Error,
            "over what the app draws",
            1,
            17,
            {{"files/fotos/big.png", png(20000, 20000)}}},
        Case{"PictureOfAnotherKind",
             "app_krv4/live_json.json",
             R"([{"ma": "LIGA", "img": "g.jpg", "ww": 640, "hh": 90, "url": "https://x.example"}])",
             "/0/img",
             Severity::Error,
             "is a GIF, not a PNG or JPEG",
             1,
             17,
             {{"files/fotos/g.jpg", "GIF89a\x01\x00\x01\x00"}}},
        Case{"PagePictureMissing", "app_krv4/app_not.html",
             "<html><body>\n  <p>Crónica</p><img src=\"/files/fotos/b.jpg\">\n</body></html>",
             "line 2", Severity::Error, "the page's picture \"/files/fotos/b.jpg\" names no file",
             2, 27},
        Case{
            "PageLinkToNoFile", "app_krv4/app_not.html",
            "<html><body>\n<a href=\"{{BASE}}/app_krv4/stats_html.asp?nr=9\">más</a></body></html>",
            "line 2", Severity::Error, "the page's link \"/app_krv4/stats_html.asp?nr=9\"", 2, 10},
        Case{"NotificationToNoBoxScore",
             "app_krv4/home_jsonV24.json",
             homeWith(card, notification("BOXSC", "77")),
             "/anot/0/url",
             Severity::Error,
             "the box score of game \"77\" has no document",
             2,
             171,
             {{"app_krv4/box_jsonV23/nr=1.json", box("")}}},
        Case{"WrongShape", kTickets, "{\"ioc\": \"ZEB\"}", "", Severity::Error,
             "a record where a list is expected", 1, 1},
        Case{"NumberAsText", "app_krv4/home_jsonV24.json", homeWith(card, ", \"nm\": \"20\""),
             "/nm", Severity::Note, "the app reads it as 20", 2, 113},
        Case{"WrongType", kTickets, replaced(ticket(""), "\"url\": \"\"", "\"url\": [\"x\"]"),
             "/0/url", Severity::Error, "is a list where a text is needed", 1, 47},
        Case{"MissingKey", kTeamsList, R"([{"ioc": "ZEB", "descrip": "Cebras"}])", "/0/nr",
             Severity::Error, "missing nr (team number)", 1, 2},
        Case{"ZeroHeight", "app_krv4/live_json.json",
             R"([{"ma": "LIGA", "img": "a.jpg", "ww": 640, "hh": 0, "url": "https://x.example"}])",
             "/0/hh", Severity::Error, "picture height is 0: the slot is 0 high", 1, 44},
        Case{"PictureAbsent", "app_krv4/live_json.json",
             R"([{"ma": "LIGA", "img": "b.jpg", "ww": 640, "hh": 90, "url": "https://x.example"}])",
             "/0/img", Severity::Error, "picture \"b.jpg\" is not in files/fotos/", 1, 17},
        Case{"SmallPictureAbsent", "app_krv4/home_jsonV24.json",
             homeWith(R"({"tipo": "Z", "nr": "1", "img0": "b.jpg", "ww": 1, "hh": 1})"),
             "/news/0/img0", Severity::Error, "picture \"w200_b.jpg\"", 2, 59},
        Case{"UnknownTeam", kTickets, R"([{"ioc": "QQQ", "descrip": "x", "url": ""}])", "/0/ioc",
             Severity::Error, "team code \"QQQ\" is not in the league's team list", 1, 3},
        Case{"ColourNotHex", "app_krv4/home_jsonV24.json", homeWith(card, ", \"pcolor1\": \"red\""),
             "/pcolor1", Severity::Error, "\"red\" is not a colour (#rrggbb)", 2, 113},
        Case{"AddressNotWeb", kTickets,
             replaced(ticket(""), "\"url\": \"\"", "\"url\": \"ftp://tickets.example\""), "/0/url",
             Severity::Error, "is not an http(s) address", 1, 47},
        Case{"AddressToNoFile", "app_krv4/box_jsonV23.json",
             replaced(box(""), "\"hscore\": \"70\"}",
                      "\"hscore\": \"70\", \"stats\": \"{{BASE}}/app_krv4/stats_html.asp?nr=1\"}"),
             "/header/stats", Severity::Error, "names no file of the folder", 1, 75},
        Case{"UnknownNotificationType", "app_krv4/home_jsonV24.json",
             homeWith(card, notification("CALENDAR")), "/anot/0/type", Severity::Error,
             "unknown notification type \"CALENDAR\"", 2, 154},
        Case{"NotificationLeadsNowhere", "app_krv4/home_jsonV24.json",
             homeWith(card, notification("BLOGS")), "/anot/0/type", Severity::Warning,
             "leads to content this app does not have", 2, 154},
        Case{"NotificationAddress", "app_krv4/home_jsonV24.json",
             homeWith(card, notification("URL01", "www.example.com")), "/anot/0/url",
             Severity::Error, "is not an http(s) address", 2, 171},
        Case{
            "UnknownFeedKind", "app_krv4/home_jsonV24.json",
            homeWith(R"({"tipo": "Q", "nr": "1", "img": "a.jpg", "ww": 1, "hh": 1, "title": "T"})"),
            "/news/0/tipo", Severity::Error, "unknown feed kind \"Q\"", 2, 35},
        Case{"PollOptionsAllEmpty", "app_krv4/home_jsonV24.json",
             homeWith(R"({"tipo": "P", "nr": "9001", "descrip": "¿Quién?", "p1": "", "p2": "",
                          "p3": "", "p4": "", "v1": 0, "v2": 0, "v3": 0, "v4": 0})"),
             "/news/0", Severity::Error, "the poll's options are all empty", 2, 34},
        Case{"UnknownPlaceholder", kTickets, ticket(", \"grupo\": \"{{TODAY}}\""), "/0/grupo",
             Severity::Error, "does not fill {{TODAY}}", 1, 69},
        Case{"BadDateOffset", kTickets, ticket(", \"grupo\": \"{{DATE:tomorrow}}\""), "/0/grupo",
             Severity::Error, "bad day offset", 1, 69},
        Case{"UnknownDateDirective", "app_krv4/cal23_json.json",
             calendar(calendarGames("%^B %Q", "0")), "/all/$calendar/mes", Severity::Error,
             "does not know the date directive \"%Q\"", 1, 44},
        Case{"CalendarDayNotANumber", "app_krv4/cal23_json.json",
             calendar(calendarGames("%^B %Y", "\"mañana\"")), "/all/$calendar/games/0/day",
             Severity::Error, "days from today", 1, 72},
        Case{
            "BadNumberDirective", "app_krv4/cal23_json.json",
            replaced(calendar(month("1"), ", \"dia\": {\"$number\": \"hoy\"}"), "\"dia\": 0, ", ""),
            "/dia", Severity::Error, "holds no number", 1, 100},
        Case{"OutOfRange", "app_krv4/cal23_json.json", calendar(month("9")), "/all/0/offset",
             Severity::Error, "is 9, not 1 to 7", 1, 47},
        Case{"GroupOutsideHeadings", "app_krv4/team_json_2023/team=1.json", teamPage("2"),
             "/cal/0/grupo", Severity::Error, "the list grupo has 1 entries", 3, 34},
        Case{"VideoMissing", "app_krv4/box_jsonV23/nr=1.json", box(", \"img\": \"v.jpg\""),
             "/video", Severity::Error, "img says the game has a video", 1, 1},
        Case{"UpdateAlert", "app_krv4/home_jsonV24.json",
             replaced(homeWith(card), "\"V24\"", "\"V23\""), "/ver", Severity::Warning,
             "every fan sees the update alert", 1, 2},
        Case{"TitleLongerThanItsRow", kTickets,
             replaced(ticket(""), "Cebras vs Toros",
                      "Cebras vs Toros, jornada doce del campeonato nacional, "
                      "Pabellón Las Rayas, puertas a las 18:00, entradas en taquilla "
                      "y en línea hasta agotar existencias"),
             "/0/descrip", Severity::Warning, "longer than its row shows", 1, 17},
        Case{
            "PictureOutOfProportion", "app_krv4/live_json.json",
            R"([{"ma": "LIGA", "img": "p.png", "ww": 640, "hh": 640, "url": "https://x.example"}])",
            "/0/ww", Severity::Warning, "is 4x2 pixels but the document says 640x640", 1, 33},
        Case{"FileNoEndpointAsks",
             "app_krv4/teams_json2.json",
             "[]",
             "",
             Severity::Warning,
             "no endpoint of the app",
             1,
             1,
             {{kTickets, ticket("")}}},
        Case{"VariantKeyNeverSent", "app_krv4/team_json_2023/nr=1.json", teamPage("1"), "",
             Severity::Warning, "the app never sends nr", 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::tools
