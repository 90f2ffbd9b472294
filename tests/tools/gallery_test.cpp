// korva gallery on a small folder: every screen of the route table that the documents reach is
// shot by the workers, and a title longer than its row shows carries its mark on the page.
#include "tools/gallery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "built_program.h"
#include "screens/routes.h"

namespace korva::tools {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The demo league with a ticket offer whose text no row can hold.
class LongTitleFolder : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva-gallery-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy(KORVA_DEMO_DIR, dir / "league", fs::copy_options::recursive);
    std::ofstream(dir / "league/app_krv4/tickets_json.json")
        << R"([{"ioc": "ZEB", "nr": "1", "grupo": "J1", "url": "https://entradas.example/1",
               "descrip": "Cebras vs Toros: la gran final del campeonato nacional en el Pabellón Las Rayas, con puertas abiertas desde las 17:00, fiesta en la grada, sorteos en el descanso y un concierto al terminar el partido"},
              {"ioc": "TOR", "nr": "2", "grupo": "J1", "url": "", "descrip": "Toros vs Halcones"}])";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(LongTitleFolder, ShowsEveryScreenAndMarksTheLongTitle) {
  GalleryOptions o;
  o.root = dir / "league";
  o.out = dir / "out";
  o.today = "2026-12-22";
  o.jobs = 2;
  o.scale = 1;
  o.devices = {"ios", "android"};
  o.perScreen = 2;  // two stories, two days, two box scores, two team pages ... are enough here
  o.teamList = fs::path(KORVA_RES_DIR) / "team.json";
  o.workerExe = KORVA_EXE;
  o.workerLauncher = korva::testing::emulator();
  std::ostringstream out, err;
  ASSERT_EQ(runGallery(o, out, err), 0) << err.str();
  EXPECT_NE(err.str().find("parts done"), std::string::npos);  // the progress line

  const std::string page = read(o.out / "index.html");
  // Every screen of the route table has its section, with a shot per phone.
  for (const auto& route : screens::routeTable())
    EXPECT_NE(page.find(std::string("data-scene=\"") + route.name.value + "\""), std::string::npos)
        << route.name.value;
  for (const char* shot : {"home", "menu", "tickets", "standings"})
    for (const std::string& d : o.devices)
      EXPECT_TRUE(fs::exists(o.out / "shots" / d / (std::string(shot) + ".png")))
          << d << " " << shot;

  // The tickets section: its document's lint warning, and the long offer marked on the shot.
  std::size_t from = page.find("id=\"shot-tickets\" data-scene=\"scene_Ticket\"");
  ASSERT_NE(from, std::string::npos);
  const std::string tickets = page.substr(from, page.find("</section>", from) - from);
  EXPECT_NE(tickets.find("app_krv4/tickets_json.json"), std::string::npos);
  EXPECT_NE(tickets.find("longer than its row shows"), std::string::npos);
  EXPECT_NE(tickets.find("<rect class="), std::string::npos) << tickets;
}

// The demo league with a home document made for another version of the app (a lint warning that
// brings every fan the update alert), a live list naming a picture the folder lacks, and a story
// that is another one's copy.
class UpdateAlertFolder : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva-gallery-ver-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy(KORVA_DEMO_DIR, dir / "league", fs::copy_options::recursive);
    const fs::path home = dir / "league/app_krv4/home_jsonV24.json";
    std::string text = read(home);
    text.replace(text.find("\"ver\": \"V24\""), 12, "\"ver\": \"V23\"");
    std::ofstream(home, std::ios::binary) << text;
    // A picture the folder lacks: a lint error of the live list's document.
    const fs::path live = dir / "league/app_krv4/live_json.json";
    std::string list = read(live);
    list.replace(list.find("live_1088.jpg"), 13, "live_0000.jpg");
    std::ofstream(live, std::ios::binary) << list;
    const fs::path stories = dir / "league/app_krv4/app_not";
    fs::copy_file(stories / "r=116.html", stories / "r=108.html",
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(dir); }

  GalleryOptions options() const {
    GalleryOptions o;
    o.root = dir / "league";
    o.out = dir / "out";
    o.today = "2026-12-22";
    o.jobs = 2;
    o.scale = 1;
    o.devices = {"ios", "android"};
    o.perScreen = 2;
    o.teamList = fs::path(KORVA_RES_DIR) / "team.json";
    o.workerExe = KORVA_EXE;
    o.workerLauncher = korva::testing::emulator();
    return o;
  }
};

// The section of a screen, from its id to its end.
std::string section(const std::string& page, const std::string& id) {
  std::size_t from = page.find("<section class=\"screen");
  for (; from != std::string::npos; from = page.find("<section class=\"screen", from + 1)) {
    std::size_t end = page.find('>', from);
    if (page.substr(from, end - from).find("id=\"" + id + "\"") != std::string::npos)
      return page.substr(from, page.find("</section>", from) - from);
  }
  return "";
}

TEST_F(UpdateAlertFolder, EachScreenIsShotInItsOwnStateAndThePageGuides) {
  GalleryOptions o = options();
  std::ostringstream out, err;
  ASSERT_EQ(runGallery(o, out, err), 0) << err.str();
  const std::string page = read(o.out / "index.html");

  // The update alert is a shot of its own; the menu and every other shot are taken without it.
  const std::string alert = section(page, "shot-update-alert");
  ASSERT_FALSE(alert.empty());
  EXPECT_NE(alert.find("Update alert (ver &quot;V23&quot;)"), std::string::npos);
  for (const char* shot : {"home", "menu", "news-cat-2", "update-alert"})
    for (const std::string& d : o.devices)
      EXPECT_TRUE(fs::exists(o.out / "shots" / d / (std::string(shot) + ".png"))) << d << shot;

  // Identical shots are one: one story was the other's copy.
  const bool first = !section(page, "shot-story-116").empty();
  EXPECT_NE(first, !section(page, "shot-story-108").empty());
  EXPECT_NE(
      section(page, first ? "shot-story-116" : "shot-story-108").find("The same on every phone: "),
      std::string::npos);
  EXPECT_NE(fs::exists(o.out / "shots/ios/story-116.png"),
            fs::exists(o.out / "shots/ios/story-108.png"));

  // The findings by rule, with their counts and links to the shots that read the document.
  std::size_t rule = page.find("<details id=\"rule-update-alert\" open>");
  ASSERT_NE(rule, std::string::npos);
  const std::string ruleBlock = page.substr(rule, page.find("</details>", rule) - rule);
  EXPECT_NE(ruleBlock.find("update-alert</span>: 1"), std::string::npos) << ruleBlock;
  EXPECT_NE(ruleBlock.find("app_krv4/home_jsonV24.json:2:"), std::string::npos) << ruleBlock;
  EXPECT_NE(ruleBlock.find("<a href=\"#shot-home\">Home</a>"), std::string::npos) << ruleBlock;
  // Every link of the page leads to a place on it; each shot links to its documents.
  std::size_t links = 0;
  for (std::size_t at = page.find("href=\"#"); at != std::string::npos;
       at = page.find("href=\"#", at + 1), ++links) {
    std::string target = page.substr(at + 7, page.find('"', at + 7) - at - 7);
    EXPECT_NE(page.find("id=\"" + target + "\""), std::string::npos) << target;
  }
  EXPECT_GT(links, 50u);
  EXPECT_NE(section(page, "shot-home").find("href=\"#doc-app-krv4-home-jsonv24-json\""),
            std::string::npos);

  // The filters, each with the count of the screens it keeps, and the classes they act on.
  std::size_t warned = 0;
  for (std::size_t at = page.find("<section class=\"screen"); at != std::string::npos;
       at = page.find("<section class=\"screen", at + 1))
    warned +=
        page.substr(at, page.find('"', at + 16) - at).find("has-warning") != std::string::npos;
  EXPECT_GT(warned, 0u);
  EXPECT_NE(page.find("<label for=\"f-warnings\">with warnings (" + std::to_string(warned) + ")"),
            std::string::npos);
  for (const char* f : {"f-all", "f-errors", "f-warnings", "f-shortened"})
    EXPECT_NE(
        page.find(std::string("<input type=\"radio\" name=\"filter\" class=\"filter\" id=\"") + f +
                  "\""),
        std::string::npos)
        << f;
  EXPECT_NE(page.find("#f-warnings:checked~main .screen:not(.has-warning)"), std::string::npos);
  // Texts shortened, by the field they come from (names that do not fit are shortened to
  // initials, so the demo league may leave none cut with an ellipsis).
  const std::size_t shortened = page.find("<h3>Texts shortened, by field</h3>");
  ASSERT_NE(shortened, std::string::npos);
  const std::string next = page.substr(shortened, 200);
  EXPECT_TRUE(next.find("<li class=\"shortened-field\">") != std::string::npos ||
              next.find("<p class=\"ok\">none</p>") != std::string::npos)
      << next;
  // Nothing the page needs is outside the folder: it opens from the file system.
  EXPECT_EQ(page.find("http"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(Gallery, AnEmptyFolderIsNoLeague) {
  const fs::path dir =
      fs::temp_directory_path() / ("korva-gallery-empty-" + std::to_string(::getpid()));
  fs::create_directories(dir / "league");
  GalleryOptions o;
  o.root = dir / "league";
  o.out = dir / "out";
  o.workerExe = KORVA_EXE;
  o.workerLauncher = korva::testing::emulator();
  std::ostringstream out, err;
  EXPECT_EQ(runGallery(o, out, err), 2);
  EXPECT_NE(err.str().find("holds no documents of the league"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(o.out / "index.html"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korva::tools
