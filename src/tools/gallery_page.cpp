// The gallery's index.html: plain HTML and CSS, no script, the shots at their size in points
// with the visual checks drawn over them.
#include <map>
#include <sstream>

#include "platform/device_profiles.h"
#include "tools/gallery.h"

namespace korva::tools {

namespace {

// Makes a string fit for HTML text and for attributes in double quotes. Each input character is
// handled once, so the "&" of an inserted entity is not escaped again: "a<b" becomes "a&lt;b".
std::string esc(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Turns a name into an id: "Team A" becomes "team-a". The navigation links and the headings must
// both go through it, or the links would lead nowhere. The loop variable is unsigned char because
// isalnum and tolower are undefined for negative values other than EOF.
std::string anchor(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-';
  return out;
}

// The stream's default format keeps six significant digits and drops trailing zeros, so 375.0 is
// written as "375" and 12.50 as "12.5".
std::string num(double d) {
  std::ostringstream o;
  o << d;
  return o.str();
}

// The svg lies over the picture from the same corner, so marks land on the spot they describe. A
// mark's kind is its rect's class: "shortened" has its own colours, and other kinds take the
// general rule for rect.
const char* kStyle = R"(
body{margin:0;background:#16181b;color:#e8e8e8;font:14px/1.4 system-ui,sans-serif}
header{position:sticky;top:0;z-index:2;background:#0e0f11;padding:12px 24px;border-bottom:1px solid #333}
h1{margin:0;font-size:20px}header p{margin:4px 0;color:#aaa}
nav a{color:#7fdbff;margin-right:14px;text-decoration:none}
h2{margin:28px 24px 8px;font-size:18px;border-bottom:1px solid #333;padding-bottom:4px}
.screen{margin:0 24px 28px;padding:12px;background:#1e2125;border-radius:8px}
.screen h3{margin:0 0 10px;font-size:15px}
.row{display:flex;flex-wrap:wrap;gap:18px;align-items:flex-start}
figure{margin:0}figcaption{color:#999;font-size:12px;margin-top:4px}
.phone{position:relative;background:#000;box-shadow:0 0 0 1px #444}
.phone img{display:block}
.phone svg{position:absolute;left:0;top:0}
.phone svg rect{fill:rgba(255,40,40,.18);stroke:#ff2828;stroke-width:2}
.phone svg rect.shortened{fill:rgba(255,190,0,.16);stroke:#ffbe00}
.missing{display:flex;align-items:center;justify-content:center;color:#f66}
.notes{flex:1;min-width:260px;font-size:13px}
.notes h4{margin:0 0 4px;font-size:13px;color:#bbb}.notes ul{margin:0 0 12px;padding-left:18px}
.error{color:#ff7b7b}.warning{color:#ffd36b}.ok{color:#8fd18f}
code{font-size:12px;color:#ccc}
)";

}  // namespace

// Goes over the screens twice: first for the totals and groups that the header shows, then for the
// sections themselves.
std::string galleryPage(const std::vector<GalleryScreen>& screens, const LintReport& lint,
                        const std::vector<std::string>& devices, const std::string& folder) {
  // Findings by file, so that each screen can look up its documents. The pointers lead into
  // `lint`, which outlives the map.
  std::map<std::string, std::vector<const Finding*>> findings;
  for (const Finding& f : lint.findings) findings[f.file].push_back(&f);
  std::vector<std::string> groups;
  int shots = 0, marks = 0;
  for (const GalleryScreen& s : screens) {
    // Groups are kept in the order of their first screen, so the navigation follows the page. A
    // map would sort them by name.
    if (std::find(groups.begin(), groups.end(), s.group) == groups.end()) groups.push_back(s.group);
    for (const auto& [d, r] : s.shots) {
      // Adds 1 for a shot without an error and 0 for a failed one.
      shots += r.error.empty();
      marks += static_cast<int>(r.marks.size());
    }
  }

  std::ostringstream h;
  h << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    << "<title>KORVA gallery</title><style>" << kStyle << "</style></head><body>\n<header>"
    << "<h1>KORVA gallery</h1><p>" << esc(folder) << " · " << screens.size() << " screens · "
    << shots << " shots on " << devices.size() << " phones · <span class=\""
    << (marks ? "warning" : "ok") << "\">" << marks << " marks</span> · lint: <span class=\""
    << (lint.errors ? "error" : "ok") << "\">" << lint.errors << " errors</span>, <span class=\""
    << (lint.warnings ? "warning" : "ok") << "\">" << lint.warnings << " warnings</span></p><nav>";
  for (const std::string& g : groups) h << "<a href=\"#" << anchor(g) << "\">" << esc(g) << "</a>";
  h << "</nav></header>\n";

  std::string group;
  for (const GalleryScreen& s : screens) {
    // A heading is written when the group differs from that of the screen before, so the screens
    // of a group must stand together to share one. As `group` starts empty, leading screens
    // without a group get no heading.
    if (s.group != group) {
      group = s.group;
      h << "<h2 id=\"" << anchor(group) << "\">" << esc(group) << "</h2>\n";
    }
    h << "<section class=\"screen\" id=\"" << anchor("shot-" + s.id) << "\" data-scene=\""
      << esc(s.scene) << "\"><h3>" << esc(s.title) << "</h3><div class=\"row\">\n";
    // Filled while the figures are written but put out after them, since the list belongs to the
    // notes column at the end of the row.
    std::ostringstream checks;
    for (const auto& [device, r] : s.shots) {
      // The figure has the profile's size in points, whatever the pixel scale of the PNG. An
      // unknown device falls back to 375 × 667.
      auto p = deviceProfile(device);
      double w = p ? p->contentWidth : 375, ht = p ? p->contentHeight : 667;
      h << "<figure><div class=\"phone\" style=\"width:" << num(w) << "px;height:" << num(ht)
        << "px\">";
      // A failed shot shows its error in a box of the same size, which keeps the row's layout.
      if (r.error.empty()) {
        h << "<img src=\"" << esc(r.png) << "\" width=\"" << num(w) << "\" height=\"" << num(ht)
          << "\" alt=\"" << esc(s.title + " on " + device) << "\" decoding=\"async\">";
      } else {
        h << "<div class=\"missing\" style=\"height:100%\">" << esc(r.error) << "</div>";
      }
      // The viewBox has the figure's own size, so one unit is one screen point and the marks'
      // coordinates go in unchanged.
      h << "<svg width=\"" << num(w) << "\" height=\"" << num(ht) << "\" viewBox=\"0 0 " << num(w)
        << " " << num(ht) << "\">";
      for (const Json& m : r.marks) {
        // Each mark must hold a "box" of four numbers in the order xMin, yMin, xMax, yMax, as
        // marksJson writes it. The rect needs width and height, so 10, 20, 110, 50 becomes x 10, y
        // 20, width 100, height 30.
        const Json& b = m["box"];
        double x0 = b[0].get<double>(), y0 = b[1].get<double>();
        double x1 = b[2].get<double>(), y1 = b[3].get<double>();
        h << "<rect class=\"" << esc(m.value("kind", "")) << "\" x=\"" << num(x0) << "\" y=\""
          << num(y0) << "\" width=\"" << num(x1 - x0) << "\" height=\"" << num(y1 - y0)
          << "\"><title>" << esc(m.value("message", "") + ": " + m.value("text", ""))
          << "</title></rect>";
        // Each mark also becomes a line of text, as its message in the picture appears only as a
        // tooltip. Shortened text counts as a warning, other kinds as errors.
        checks << "<li class=\"" << (m.value("kind", "") == "shortened" ? "warning" : "error")
               << "\">" << esc(device) << ": " << esc(m.value("message", "")) << ": <code>"
               << esc(m.value("text", "")) << "</code></li>";
      }
      h << "</svg></div><figcaption>" << esc(device) << " · " << num(w) << "×" << num(ht)
        << "</figcaption></figure>\n";
    }
    h << "<div class=\"notes\"><h4>Documents</h4><ul>";
    if (s.documents.empty()) h << "<li>none</li>";
    for (const std::string& doc : s.documents) {
      // The lookup needs the same spelling on both sides: the document's path as the screen lists
      // it and the finding's `file`.
      auto it = findings.find(doc);
      h << "<li><code>" << esc(doc) << "</code>";
      if (it == findings.end()) {
        h << " <span class=\"ok\">no findings</span>";
      } else {
        h << "<ul>";
        for (const Finding* f : it->second)
          h << "<li class=\"" << (f->severity == Severity::Error ? "error" : "warning")
            << "\"><code>" << esc(f->path) << "</code> " << esc(f->message) << "</li>";
        h << "</ul>";
      }
      h << "</li>";
    }
    // With no marks on the screen's shots the collected text is empty, and one line says so
    // instead of an empty list.
    h << "</ul><h4>Checks</h4><ul>"
      << (checks.str().empty() ? "<li class=\"ok\">nothing leaves the screen or overlaps</li>"
                               : checks.str())
      << "</ul></div></div></section>\n";
  }
  h << "</body></html>\n";
  return h.str();
}

}  // namespace korva::tools
