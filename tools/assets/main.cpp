// korva-assets: draws the images shipped with the app and writes the team filter list.
//   korva-assets --league demo/league.json --out DIR [--icons DIR2 --icon-name NAME]
// Writes DIR/{32,64,128,256}/<code>.png (and XXX.png, the logo for unknown codes), the named
// images, each with an @2x variant, and DIR/team.json. With --icons, also the app's icon for
// the desktop menus: DIR2/hicolor/NxN/apps/NAME.png at the usual sizes and
// DIR2/hicolor/scalable/apps/NAME.svg. Either part may be asked alone.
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

// The sizes of the hicolor theme that menus, launchers and software centres ask for.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

int usage() {
  std::fprintf(stderr,
               "usage: korva-assets [--league FILE --out DIR] [--icons DIR --icon-name NAME]\n");
  return 2;
}

bool makeDir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    std::fprintf(stderr, "korva-assets: %s: %s\n", dir.string().c_str(), ec.message().c_str());
  return !ec;
}

bool addIcons(ImageWriter& writer, const fs::path& out, const std::string& name) {
  const fs::path theme = out / "hicolor";
  for (int size : kIconSizes) {
    const std::string leaf = std::to_string(size) + "x" + std::to_string(size);
    if (!makeDir(theme / leaf / "apps")) return false;
    writer.addExact(theme / leaf / "apps" / (name + ".png"), size, size, paintAppIcon);
  }
  if (!makeDir(theme / "scalable" / "apps")) return false;
  return writeSvg(theme / "scalable" / "apps" / (name + ".svg"), 256, 256, paintAppIcon);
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
  fs::path league, out, icons;
  std::string iconName;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--league") == 0 && i + 1 < argc) {
      league = argv[++i];
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc) {
      icons = argv[++i];
    } else if (std::strcmp(argv[i], "--icon-name") == 0 && i + 1 < argc) {
      iconName = argv[++i];
    } else {
      return usage();
    }
  }
  // An icon name is a file name: no folders, nothing hidden.
  const bool badName =
      iconName.empty() || iconName[0] == '.' || iconName.find_first_of("/\\") != std::string::npos;
  if (league.empty() != out.empty() || icons.empty() != iconName.empty() ||
      (league.empty() && icons.empty()) || (!icons.empty() && badName))
    return usage();

  ImageWriter writer;
  if (!icons.empty() && !addIcons(writer, icons, iconName)) return 1;
  if (league.empty()) return writer.finish() ? 0 : 1;

  auto teams = loadLeague(league);
  if (!teams) return 1;
  if (!makeDir(out)) return 1;
  if (!addLogos(writer, out, *teams)) return 1;
  for (const NamedImage& image : namedImages())
    writer.add(out / image.name, image.width, image.height, image.paint);
  bool ok = writer.finish();
  return writeTeamList(out, *teams) && ok ? 0 : 1;
}
