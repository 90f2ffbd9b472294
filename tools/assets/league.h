// The league file that the generator draws from: team codes, names and colours.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "paint.h"

namespace korva::assets {

struct Team {
  std::string nr;
  std::string ioc;        // code; names the logo files
  std::string name;       // full name
  std::string shortName;  // nickname, e.g. "Cebras"
  Rgb color;              // primary
  Rgb color1;             // secondary
  Rgb color2;             // accent
};

// Reads the "teams" array. Teams whose code is not 1 to 8 letters or digits are skipped (the
// code becomes a file name), and so are repeated codes; missing names fall back to the code, bad
// colours to greys. Returns nothing when the file cannot be read or decoded or holds no usable
// team.
std::optional<std::vector<Team>> loadLeague(const std::filesystem::path& file);

// The calendar's team filter list: an array of {"nr", "ioc", "descrip"} in league order.
nlohmann::ordered_json teamList(const std::vector<Team>& teams);

}  // namespace korva::assets
