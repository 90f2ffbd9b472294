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

}  // namespace
}  // namespace korva::tools
