// The generated resource folder: every image the app names, in both variants, and the team
// filter list.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class Probe { None, Hole };  // Hole: clear in the middle, opaque in the corners

// Width and height are those of the plain file; the test multiplies them by two for the "@2x" one,
// so {"share", 22, 24} also demands a picture of 44 by 48.
struct Expected {
  std::string stem;  // relative to the resource folder, without ".png"
  int width, height;
  Probe probe = Probe::None;
};

const std::vector<Expected> kNamed = {
    {"krv128", 256, 165},
    {"mark128", 128, 128},
    {"fade1_512", 512, 256},
    {"fade2", 256, 128},
    {"mask128", 128, 128, Probe::Hole},
    {"mask256", 256, 256, Probe::Hole},
    {"live128", 128, 128},
    {"play", 64, 64},
    {"share", 22, 24},
    {"on", 42, 26},
    {"off", 42, 26},
    {"starOn2", 32, 32},
    {"starOff2", 32, 32},
    {"voteOn", 20, 20},
    {"voteOff", 20, 20},
    {"hfav2", 151, 22},
    {"hnot2", 151, 22},
    {"gear128c", 128, 128},
    {"ball", 128, 128},
    {"silhouette128", 128, 128},
    {"tvone256", 256, 128},
    {"tvone256b", 256, 128},
    {"comprar2", 73, 40},
    {"cancel", 10, 10},
    {"Arrow", 54, 54},
    {"twitter", 34, 34},
    {"facebook", 34, 34},
    {"instagram", 34, 34},
    {"youtube", 34, 34},
};

// Parsing runs with exceptions off, so a missing or malformed file gives a discarded value instead
// of throwing.
json readJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

std::vector<std::string> leagueCodes() {
  std::vector<std::string> codes;
  json league = readJson(fs::path(KORVA_DEMO_DIR) / "league.json");
  for (const json& t : league.value("teams", json::array())) codes.push_back(t.value("ioc", ""));
  return codes;
}

// Pixels lie row after row without padding, which is what makes y * width + x the right index.
// Alpha is the top byte of each word, as in cairo's ARGB32. The accessor checks no bounds, so
// callers assert the size first.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  uint8_t alpha(int x, int y) const { return argb[size_t(y) * width + x] >> 24; }
};

// Empty when the file is missing or not a PNG.
Pixels load(const fs::path& file) {
  Pixels p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  // On failure cairo returns a surface in an error state rather than null, so the status decides
  // here and the destroy call below is right in both cases.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y) {
      // The stride may be larger than four bytes per pixel times the width. Copying row by row
      // leaves that padding out.
      auto row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
      p.argb.insert(p.argb.end(), row, row + p.width);
    }
  }
  cairo_surface_destroy(s);
  return p;
}

// True when all pixels are equal, and also when there are none.
bool flat(const Pixels& p) {
  for (uint32_t v : p.argb)
    if (v != p.argb.front()) return false;
  return true;
}

TEST(Assets, EveryImageExistsInBothVariantsAtItsSize) {
  std::vector<Expected> all = kNamed;
  std::vector<std::string> codes = leagueCodes();
  // Ten teams plus "XXX" make eleven codes; in four sizes that adds 44 logos to the list.
  ASSERT_EQ(codes.size(), 10u);
  codes.push_back("XXX");  // the logo of codes that name no team
  for (int size : {32, 64, 128, 256})
    for (const std::string& code : codes)
      all.push_back({std::to_string(size) + "/" + code, size, size});

  // The pixels themselves are the key, so two teams with the same picture collide, and the value
  // tells which one came first.
  std::map<std::vector<uint32_t>, std::string> seenLogos;
  for (const Expected& e : all) {
    for (int scale : {1, 2}) {
      fs::path file = fs::path(KORVA_RES_DIR) / (e.stem + (scale == 1 ? ".png" : "@2x.png"));
      SCOPED_TRACE(file.string());
      Pixels p = load(file);
      // These must stop the test: a file that failed to load has size 0 by 0, and the corner and
      // middle reads below would index an empty vector.
      ASSERT_EQ(p.width, e.width * scale);
      ASSERT_EQ(p.height, e.height * scale);
      EXPECT_FALSE(flat(p));
      if (e.probe == Probe::Hole) {
        EXPECT_EQ(p.alpha(p.width / 2, p.height / 2), 0);
        EXPECT_EQ(p.alpha(0, 0), 255);
        EXPECT_EQ(p.alpha(p.width - 1, p.height - 1), 255);
      }
      // One size and one variant are enough to compare the logos with each other.
      if (e.stem.starts_with("128/") && scale == 1) {
        auto [it, fresh] = seenLogos.emplace(p.argb, e.stem);
        EXPECT_TRUE(fresh) << e.stem << " looks exactly like " << it->second;
      }
    }
  }
}

TEST(Assets, TeamListNamesEveryTeamInLeagueOrder) {
  json league = readJson(fs::path(KORVA_DEMO_DIR) / "league.json");
  json list = readJson(fs::path(KORVA_RES_DIR) / "team.json");
  ASSERT_TRUE(list.is_array());
  const json& teams = league["teams"];
  // Equal sizes make teams[i] valid for each index of the loop below.
  ASSERT_EQ(list.size(), teams.size());
  ASSERT_EQ(list.size(), 10u);
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    // The two defaults differ, so a key that is missing on both sides counts as a mismatch and not
    // as agreement.
    EXPECT_EQ(list[i].value("nr", ""), teams[i].value("nr", "?"));
    EXPECT_EQ(list[i].value("ioc", ""), teams[i].value("ioc", "?"));
    EXPECT_EQ(list[i].value("descrip", ""), teams[i].value("name", "?"));
  }
}

// The desktop icon: every size of the hicolor theme, drawn for its size (a rounded tile: clear
// corners, an opaque middle) and a scalable one.
TEST(Assets, AppIconAtEveryThemeSize) {
  const fs::path theme = fs::path(KORVA_ICON_DIR) / "hicolor";
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string leaf = std::to_string(size) + "x" + std::to_string(size);
    fs::path file = theme / leaf / "apps" / (std::string(KORVA_APP_ID) + ".png");
    SCOPED_TRACE(file.string());
    Pixels p = load(file);
    ASSERT_EQ(p.width, size);
    ASSERT_EQ(p.height, size);
    EXPECT_EQ(p.alpha(0, 0), 0);
    EXPECT_EQ(p.alpha(size - 1, size - 1), 0);
    EXPECT_EQ(p.alpha(size / 2, size / 2), 255);
  }
  std::ifstream svg(theme / "scalable" / "apps" / (std::string(KORVA_APP_ID) + ".svg"));
  // A file that cannot be read leaves the zero bytes in place and the search fails. The tag has to
  // be within the first 200 bytes.
  std::string head(200, '\0');
  svg.read(head.data(), std::streamsize(head.size()));
  EXPECT_NE(head.find("<svg"), std::string::npos);
}

}  // namespace
