/*
 * Builds request addresses from two bases held in the app context. configure must run first; with
 * an empty content base the builders still return text, but only a path without a host, so callers
 * ask configured() beforehand. Endpoint functions pass raw values to build, which encodes them, so
 * a caller that encoded a value itself would have it encoded twice.
 */
#include "app/service.h"

#include <string_view>
#include <vector>

#include "app/context.h"

namespace korva::service {

namespace {

// Drops the whole run of trailing slashes, so a path that starts with "/" joins with exactly one.
// A base of slashes alone becomes empty and counts as not configured.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

// Written as explicit ranges because std::isalnum follows the locale and could let other bytes
// through.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

void configure(const std::string& contentBase, const std::string& sisterBase) {
  appContext().contentBase = trimmed(contentBase);
  appContext().sisterBase = trimmed(sisterBase);
}

bool configured() {
  return !appContext().contentBase.empty();
}

const std::string& base() {
  return appContext().contentBase;
}

// The fallback is chosen at each call, so it follows a later configure.
const std::string& sisterBase() {
  return appContext().sisterBase.empty() ? appContext().contentBase : appContext().sisterBase;
}

std::string percentEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The byte must be unsigned: a negative char would give kHex a negative index. A space (0x20)
  // gives digits 2 and 0, so "%20"; "é" in UTF-8 gives "%C3%A9".
  for (unsigned char c : text) {
    if (unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string build(const std::string& base, const std::string& path, const Query& query) {
  std::string url = trimmed(base) + path;
  char sep = '?';
  for (const auto& [key, value] : query) {
    url += sep;
    url += percentEncode(key);
    url += '=';
    url += percentEncode(value);
    sep = '&';
  }
  return url;
}

std::string urlFotos() {
  return base() + "/files/fotos/";
}

std::string photoPath(const std::string& fileName) {
  std::vector<std::string_view> segments;
  std::string_view rest(fileName);
  bool plain = !rest.empty();
  // A plain name leaves through the break after its last segment. With "a/" the rest is empty
  // after the slash, so one more turn finds an empty segment and clears plain.
  while (plain) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    plain = !segment.empty() && segment != "." && segment != "..";
    for (unsigned char c : segment) plain = plain && c >= 0x20 && c != 0x7f && c != '\\';
    segments.push_back(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // Encoding the whole name turns its slashes into %2F, so "../x" becomes the single segment
  // "..%2Fx" and cannot climb out of the folder.
  if (!plain) return percentEncode(fileName);
  std::string path;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) path += '/';
    path += percentEncode(segments[i]);
  }
  return path;
}

// An empty name gives the photo folder's own address.
std::string photoUrl(const std::string& fileName) {
  return urlFotos() + photoPath(fileName);
}

std::string homeUrl(const std::string& d, const std::string& n) {
  return build(base(), "/app_krv4/home_jsonV24.asp", {{"d", d}, {"n", n}});
}

std::string newsUrl(const std::string& filter, const std::string& lang, const std::string& r) {
  return build(base(), "/app_krv4/newsV6_json.asp", {{"filter", filter}, {"lang", lang}, {"r", r}});
}

std::string storyUrl(const std::string& r) {
  return build(base(), "/app_krv4/app_not.asp", {{"r", r}});
}

std::string voteUrl(const std::string& r, const std::string& v, const std::string& mod) {
  return build(base(), "/app_krv4/app_vote.asp", {{"r", r}, {"v", v}, {"mod", mod}});
}

std::string calendarUrl() {
  return build(base(), "/app_krv4/cal23_json.asp");
}

std::string boxUrl(const std::string& nr) {
  return build(base(), "/app_krv4/box_jsonV23.asp", {{"nr", nr}});
}

std::string liveUrl() {
  return build(base(), "/app_krv4/live_json.asp");
}

std::string playlistUrl() {
  return build(base(), "/app_krv4/playlist_json.asp");
}

std::string ticketsUrl() {
  return build(base(), "/app_krv4/tickets_json.asp");
}

std::string standingUrl() {
  return build(base(), "/app_krv4/standingV2_json.asp");
}

std::string leadersUrl() {
  return build(base(), "/app_krv4/leaders_json.asp");
}

std::string teamsUrl() {
  return build(base(), "/app_krv4/teams_json.asp");
}

std::string teamUrl(const std::string& team) {
  return build(base(), "/app_krv4/team_json_2023.asp", {{"team", team}});
}

std::string configUrl() {
  return build(base(), "/app_krv4/config_json.asp");
}

std::string sisterPageUrl(const std::string& lang, const std::string& nr) {
  return build(sisterBase(), "/app_mardo/app_html.asp", {{"lang", lang}, {"nr", nr}});
}

}  // namespace korva::service
