/*
 * Gives the shared state record its behaviour: colour parsing, palette lookup, alerts, the
 * connectivity check and a JSON dump. One strict parser serves both the gradient defaults, built
 * while the record is being constructed, and hexColor, which also logs a bad text. The methods
 * called on a record are const and leave its fields alone. Alerts, the probe and the activity
 * indicator go straight to the runtime; hexColor alone checks first that there is one.
 */
#include "app/globals.h"

#include <optional>

#include "app/convertcolor.h"
#include "app/service.h"
#include "platform/runtime.h"

namespace korva {

namespace {

using convertcolor::hexDigit;

// Exactly "#" and six hexadecimal digits.
std::optional<Color> parseHex6(const std::string& s) {
  // The length is tested first, so the indices 1 to 6 read in the loop are inside the text.
  if (s.size() != 7 || s[0] != '#') return std::nullopt;
  double v[3];
  for (int i = 0; i < 3; ++i) {
    int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Full precision is kept: "80" gives 128 / 255, about 0.502, where convertcolor::hex rounds
    // down to 0.5.
    v[i] = (hi * 16 + lo) / 255.0;
  }
  return Color{v[0], v[1], v[2], 1};
}

Json colorJson(const Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}

Json paintJson(const Paint& p) {
  return {
      {"color1", colorJson(p.color)}, {"color2", colorJson(p.color2)}, {"direction", p.direction}};
}

}  // namespace

Paint Globals::gradient(const char* from, const char* to, const char* direction) {
  // Runs from the struct's member initialisers, so a malformed literal turns grey silently,
  // without hexColor's log entry.
  return Paint::gradient(parseHex6(from).value_or(kFallbackColor),
                         parseHex6(to).value_or(kFallbackColor), direction);
}

Color Globals::acolorAt(int index) const {
  // An index of 8 reads acolor[7], while 0 and 11 both give acolor[0]. Values below 1 must leave
  // here, since the subtraction below would wrap when cast to std::size_t.
  if (index < 1 || index > static_cast<int>(acolor.size())) return acolor[0];
  return acolor[static_cast<std::size_t>(index - 1)];
}

void Globals::fload(bool on, const void* user) const {
  rt().holdActivityIndicator(user, on);
}

void Globals::alert() const {
  const char* message = lang == "es"
                            ? "Error de Conexion. Verifique que tenga acceso al Internet."
                            : "Connection error. Verify that you have access to the Internet.";
  rt().showAlert("ERROR", message, {"OK"});
}

void Globals::alert2(const std::string&) const {}

void Globals::alert2020(const std::string& message) const {
  rt().showAlert("KORVA", message, {"OK"});
}

void Globals::alert3(const std::string& message) const {
  rt().showAlert("CONNECT", message, {"OK"});
}

bool Globals::isOnline() const {
  std::string ignored;
  return isOnline(ignored);
}

bool Globals::isOnline(std::string& errorText) const {
  // Tested before the probe, so that an app without a service answers at once and with a reason
  // instead of blocking on a connection.
  if (!service::configured()) {
    errorText = "no content service is configured";
    return false;
  }
  return rt().probe(errorText);
}

Color Globals::hexColor(const std::string& hex) const {
  if (auto c = parseHex6(hex)) return *c;
  // A colour may be asked for before a runtime exists; a bad text then gives the grey without a
  // note.
  if (hasRuntime())
    rt().log("note", {{"hexColor", hex},
                      {"message", "The hex value must be passed in the form of #XXXXXX"}});
  return kFallbackColor;
}

Json Globals::toJson() const {
  Json colors = Json::array();
  for (const auto& c : acolor) colors.push_back(colorJson(c));
  // Starting as an array makes an empty list appear as [] rather than null; each action becomes a
  // pair such as ["add", "KRV1"].
  Json pending = Json::array();
  for (const auto& a : pendingTopics) pending.push_back({a.action, a.canal});
  Json starObj = Json::object();
  // The record does not own the button: lock() keeps it alive while it is read, and once it is
  // gone the dump shows an empty object.
  if (auto button = starOBJ.lock())
    starObj = {{"name", button->name}, {"removed", button->isRemoved()}};
  // The list is written by hand, so a field added to the struct shows up in dumps only when it is
  // added here too.
  return {
      {"isSimulator", isSimulator},
      {"isAndroid", isAndroid},
      {"isiOS", isiOS},
      {"platform", platform},
      {"isColor", isColor},
      {"bg", bg},
      {"style", style},
      {"isStatus", isStatus},
      {"soffset", soffset},
      {"soffset2", soffset2},
      {"isReady", isReady},
      {"bheight", bheight},
      {"wmenu", wmenu},
      {"iBlockAlpha", iBlockAlpha},
      {"acolor", colors},
      {"url", url},
      {"title", title},
      {"surl", surl},
      {"nr", nr},
      {"lv", lv},
      {"team", team},
      {"urlFotos", urlFotos},
      {"lang", lang},
      {"margin", margin},
      {"gap", gap},
      {"ntime", ntime},
      {"ext", ext},
      {"live", live},
      {"hoy", hoy},
      {"pcolor1", pcolor1},
      {"pcolor2", pcolor2},
      {"pcolor3", pcolor3},
      {"mod", mod},
      {"isAlert", isAlert},
      {"animformat", animformat},
      {"version", version},
      {"yhome", yhome},
      {"ycal", ycal},
      {"ycal2", ycal2},
      {"ybox", ybox},
      {"iconWidth", iconWidth},
      {"ystar", ystar},
      {"mesidx", mesidx},
      {"mesoffset", mesoffset},
      {"idxNext", idxNext},
      {"lastY", lastY},
      {"filter", filter},
      {"IOCfilter", IOCfilter},
      {"IOCname", IOCname},
      {"notif", notif},
      {"notifHead", notifHead},
      {"blognr", blognr},
      {"ioc", ioc},
      {"fav", fav},
      {"star", star},
      {"starNR", starNR},
      {"starIDX", starIDX},
      {"starOBJ", starObj},
      {"token", token},
      {"canal", canal},
      {"action", action},
      {"remoteRegistration", remoteRegistration},
      {"pendingTopics", pending},
      {"paintRed", paintJson(paintRed)},
      {"paintGreen", paintJson(paintGreen)},
      {"paintGold", paintJson(paintGold)},
      {"paintBlue", paintJson(paintBlue)},
      {"paintBlack", paintJson(paintBlack)},
      {"paintGray", paintJson(paintGray)},
      {"paintGreen2", paintJson(paintGreen2)},
      {"purple", paintJson(purple)},
      {"veryblue", paintJson(veryblue)},
      {"orangefun", paintJson(orangefun)},
      {"pinkflavour", paintJson(pinkflavour)},
      {"coal", paintJson(coal)},
      {"mangopulp", paintJson(mangopulp)},
  };
}

}  // namespace korva
