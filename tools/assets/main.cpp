// korva-assets: draws the images shipped with the app and writes the team filter list.
//   korva-assets --league demo/league.json --out DIR
// Writes DIR/{32,64,128,256}/<code>.png (and XXX.png, the logo for unknown codes), the named
// images, each with an @2x variant, and DIR/team.json.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "crest.h"
#include "images.h"
#include "league.h"
#include "paint.h"

namespace fs = std::filesystem;
using namespace korva::assets;

namespace {

constexpr int kLogoSizes[] = {32, 64, 128, 256};
// The code the calendar uses for "no team selected"; its logo is the neutral badge.
constexpr const char* kNeutralCode = "XXX";

int usage() {
  std::fprintf(stderr, "usage: korva-assets --league FILE --out DIR\n");
  return 2;
}

bool addLogos(ImageWriter& writer, const fs::path& out, const std::vector<Team>& teams) {
  for (int size : kLogoSizes) {
    fs::path dir = out / std::to_string(size);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "korva-assets: %s: %s\n", dir.string().c_str(), ec.message().c_str());
      return false;
    }
    for (size_t i = 0; i < teams.size(); ++i) {
      auto paint = [&](cairo_t* cr, double w, double) { paintCrest(cr, teams[i], int(i), w); };
      writer.add(dir / teams[i].ioc, size, size, paint);
    }
    auto neutral = [](cairo_t* cr, double w, double) { paintNeutralCrest(cr, w); };
    writer.add(dir / kNeutralCode, size, size, neutral);
  }
  return true;
}

bool writeTeamList(const fs::path& out, const std::vector<Team>& teams) {
  fs::path file = out / "team.json";
  std::ofstream os(file, std::ios::binary | std::ios::trunc);
  os << teamList(teams).dump(2) << '\n';
  if (!os) {
    std::fprintf(stderr, "korva-assets: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path league, out;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--league") == 0 && i + 1 < argc) {
      league = argv[++i];
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      return usage();
    }
  }
  if (league.empty() || out.empty()) return usage();

  auto teams = loadLeague(league);
  if (!teams) return 1;
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "korva-assets: %s: %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  ImageWriter writer;
  if (!addLogos(writer, out, *teams)) return 1;
  for (const NamedImage& image : namedImages())
    writer.add(out / image.name, image.width, image.height, image.paint);
  bool ok = writer.finish();
  return writeTeamList(out, *teams) && ok ? 0 : 1;
}
