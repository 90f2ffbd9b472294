/*
 * Reads the league file into teams and turns those teams into the filter list. loadLeague takes
 * its fields through text, so a value of the wrong type meets the same fallback as a missing one.
 * A bad entry costs only itself, while a broken document or an empty result ends the load. Teams
 * keep their order in the file, which main.cpp also uses as the crest index.
 */
#include "league.h"

#include <cstdio>
#include <fstream>

namespace korva::assets {

namespace {

using Json = nlohmann::json;

// A text field; numbers are accepted and written in decimal, anything else yields "".
std::string text(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  // Integers are tested first, since std::to_string prints a double with six decimals: 7 gives "7"
  // but 7.5 gives "7.500000".
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  if (it->is_number()) return std::to_string(it->get<double>());
  return "";
}

bool safeCode(const std::string& code) {
  if (code.empty() || code.size() > 8) return false;
  for (char c : code) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<std::vector<Team>> loadLeague(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korva-assets: cannot read %s\n", file.string().c_str());
    return std::nullopt;
  }
  Json doc = Json::parse(in, nullptr, false);
  // contains must come before doc["teams"], because operator[] on a non-const object adds a
  // missing key.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("teams") ||
      !doc["teams"].is_array()) {
    std::fprintf(stderr, "korva-assets: %s has no \"teams\" array\n", file.string().c_str());
    return std::nullopt;
  }
  std::vector<Team> teams;
  for (const Json& t : doc["teams"]) {
    if (!t.is_object()) continue;
    Team team;
    team.ioc = text(t, "ioc");
    if (!safeCode(team.ioc)) {
      std::fprintf(stderr, "korva-assets: skipping team with code \"%s\"\n", team.ioc.c_str());
      continue;
    }
    bool duplicate = false;
    for (const Team& seen : teams) duplicate = duplicate || seen.ioc == team.ioc;
    if (duplicate) {
      std::fprintf(stderr, "korva-assets: skipping second team with code %s\n", team.ioc.c_str());
      continue;
    }
    team.nr = text(t, "nr");
    team.name = text(t, "name");
    // name is settled before shortName falls back to it, so a team with only the code ABC gets ABC
    // for both.
    if (team.name.empty()) team.name = team.ioc;
    team.shortName = text(t, "short");
    if (team.shortName.empty()) team.shortName = team.name;
    team.color = parseHex(text(t, "color"), {0.25, 0.27, 0.30});
    team.color1 = parseHex(text(t, "color1"), {0.85, 0.86, 0.88});
    team.color2 = parseHex(text(t, "color2"), {0.55, 0.57, 0.60});
    teams.push_back(std::move(team));
  }
  if (teams.empty()) {
    std::fprintf(stderr, "korva-assets: %s names no usable team\n", file.string().c_str());
    return std::nullopt;
  }
  return teams;
}

nlohmann::ordered_json teamList(const std::vector<Team>& teams) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Three pairs that each start with a string become one object, and ordered_json keeps the keys
  // in this order.
  for (const Team& t : teams) list.push_back({{"nr", t.nr}, {"ioc", t.ioc}, {"descrip", t.name}});
  return list;
}

}  // namespace korva::assets
