// The gallery's index.html: plain HTML and CSS, no script (it works opened from the file
// system), the shots at their size in points with the visual checks drawn over them, the lint's
// findings by rule linked to the shots of the screens that read their documents, and filters
// made of radio buttons that the style sheet reads.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "platform/device_profiles.h"
#include "tools/gallery.h"

namespace korva::tools {

namespace {

// Works byte by byte, so multibyte UTF-8 passes through unchanged and an ampersand it adds is not
// read again. Apostrophes stay as they are, so an attribute that holds escaped text must be
// written in double quotes, as galleryPage does. Escape a text once only: a second pass would turn
// the entities into visible text.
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

// Lower-cases letters, keeps digits and turns each other byte into a dash: "Box scores" becomes
// "box-scores". A link and the id it points to must both be built through this function from the
// same string, or the link leads nowhere. The loop variable is unsigned because std::isalnum is
// undefined for negative values.
std::string anchor(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-';
  return out;
}

std::string num(double d) {
  std::ostringstream o;
  o << d;
  return o.str();
}

// The filter rules use the sibling selector `~`, so the radio inputs have to come before header
// and main as their siblings in the body. The ids f-errors, f-warnings and f-shortened and the
// classes has-error, has-warning and has-shortened are repeated in galleryPage; rename them in
// both places.
const char* kStyle = R"(
body{margin:0;background:#16181b;color:#e8e8e8;font:14px/1.4 system-ui,sans-serif}
header{position:sticky;top:0;z-index:2;background:#0e0f11;padding:12px 24px;border-bottom:1px solid #333}
h1{margin:0;font-size:20px}header p{margin:4px 0;color:#aaa}
nav a{color:#7fdbff;margin-right:14px;text-decoration:none}
a{color:#7fdbff}
.filters{margin-top:6px}.filters label{display:inline-block;margin-right:8px;padding:2px 10px;border:1px solid #444;border-radius:12px;cursor:pointer;color:#ccc}
#f-all:checked~header label[for=f-all],#f-errors:checked~header label[for=f-errors],#f-warnings:checked~header label[for=f-warnings],#f-shortened:checked~header label[for=f-shortened]{background:#2b5f8a;color:#fff;border-color:#2b5f8a}
#f-errors:checked~main .screen:not(.has-error),#f-warnings:checked~main .screen:not(.has-warning),#f-shortened:checked~main .screen:not(.has-shortened){display:none}
.filter{position:absolute;opacity:0;pointer-events:none}
h2{margin:28px 24px 8px;font-size:18px;border-bottom:1px solid #333;padding-bottom:4px}
.summary{margin:16px 24px;padding:12px;background:#1e2125;border-radius:8px}
.summary h3{margin:0 0 6px;font-size:15px}.summary details{margin:2px 0}.summary summary{cursor:pointer}
.summary ul{margin:4px 0 8px;padding-left:20px;font-size:13px}
.screen{margin:0 24px 28px;padding:12px;background:#1e2125;border-radius:8px}
.screen h3{margin:0 0 10px;font-size:15px}
.same{color:#999;font-size:12px;margin:-6px 0 10px}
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
.error{color:#ff7b7b}.warning{color:#ffd36b}.note{color:#9ecbff}.ok{color:#8fd18f}
code{font-size:12px;color:#ccc}
)";

// The results are class names of kStyle, which gives them their colours; a severity that is
// neither Error nor Warning falls to "note".
const char* severityClass(Severity s) {
  return s == Severity::Error ? "error" : s == Severity::Warning ? "warning" : "note";
}

std::string position(const Finding& f) {
  std::string p = f.file;
  if (f.line > 0) p += ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
  return p;
}

}  // namespace

// Two passes over the screens: the first counts and indexes, because the header and the findings
// section print totals and links before the first screen is written; the second writes the
// screens. The maps hold pointers into `screens` and `lint`, so neither may change while the page
// is built.
std::string galleryPage(const std::vector<GalleryScreen>& screens, const LintReport& lint,
                        const std::vector<std::string>& devices, const std::string& folder) {
  std::map<std::string, std::vector<const Finding*>> findings;  // by file
  for (const Finding& f : lint.findings) findings[f.file].push_back(&f);
  std::map<std::string, std::vector<const GalleryScreen*>> readers;  // the screens of a file
  std::vector<std::string> groups;
  int shots = 0, marks = 0;
  int withErrors = 0, withWarnings = 0, withShortened = 0;
  std::map<std::string, int> shortenedBy;  // field -> marks
  std::vector<std::string> classes;        // of each screen
  for (const GalleryScreen& s : screens) {
    if (std::find(groups.begin(), groups.end(), s.group) == groups.end()) groups.push_back(s.group);
    bool error = false, warning = false, cut = false;
    for (const auto& [d, r] : s.shots) {
      // Adds 1 for a shot that was taken and 0 for one that failed, so the header's number can be
      // lower than the number of figures on the page.
      shots += r.error.empty();
      marks += static_cast<int>(r.marks.size());
      // A failed shot puts its screen under the errors filter even when no mark or finding
      // concerns it.
      error = error || !r.error.empty();
      for (const Json& m : r.marks) {
        if (m.value("kind", "") == "shortened") {
          cut = true;
          ++shortenedBy[m.value("field", "texts the app composes")];
        } else {
          // A kind other than "shortened", such as "leaves" or "overlaps", counts as an error of
          // the screen.
          error = true;
        }
      }
    }
    for (const std::string& doc : s.documents) {
      readers[doc].push_back(&s);
      // The findings of a document count for each screen that read it, so one lint error in a
      // shared document flags all its readers.
      if (auto it = findings.find(doc); it != findings.end())
        for (const Finding* f : it->second) {
          error = error || f->severity == Severity::Error;
          warning = warning || f->severity == Severity::Warning;
        }
    }
    // Adds 0 or 1, so a screen with five errors still counts once; these are the numbers on the
    // filter labels.
    withErrors += error;
    withWarnings += warning;
    withShortened += cut;
    // One entry per screen in the order of `screens`, since the second pass looks it up by the
    // same index. A screen can carry several classes and then shows under several filters.
    classes.push_back(std::string(error ? " has-error" : "") + (warning ? " has-warning" : "") +
                      (cut ? " has-shortened" : ""));
  }

  std::ostringstream h;
  h << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    << "<title>KORVA gallery</title><style>" << kStyle << "</style></head><body>\n";
  // The filters: radio buttons that the style sheet reads, so that the page needs no script.
  for (const char* f : {"f-all", "f-errors", "f-warnings", "f-shortened"})
    h << "<input type=\"radio\" name=\"filter\" class=\"filter\" id=\"" << f << "\""
      << (std::string(f) == "f-all" ? " checked" : "") << ">";
  h << "\n<header><h1>KORVA gallery</h1><p>" << esc(folder) << " · " << screens.size()
    << " screens · " << shots << " shots on " << devices.size() << " phones · <span class=\""
    << (marks ? "warning" : "ok") << "\">" << marks << " marks</span> · lint: <span class=\""
    << (lint.errors ? "error" : "ok") << "\">" << lint.errors << " errors</span>, <span class=\""
    << (lint.warnings ? "warning" : "ok") << "\">" << lint.warnings << " warnings</span></p><nav>"
    << "<a href=\"#findings\">Findings</a>";
  // Leads to the h2 that the second pass writes for the group, whose id comes from the same anchor
  // call.
  for (const std::string& g : groups) h << "<a href=\"#" << anchor(g) << "\">" << esc(g) << "</a>";
  h << "</nav><div class=\"filters\">Show: <label for=\"f-all\">all screens (" << screens.size()
    << ")</label><label for=\"f-errors\">screens with errors (" << withErrors
    << ")</label><label for=\"f-warnings\">with warnings (" << withWarnings
    << ")</label><label for=\"f-shortened\">texts shortened (" << withShortened
    << ")</label></div></header>\n<main>\n";

  // The findings by rule, each with the shots of the screens that read its document.
  std::map<std::string, std::vector<const Finding*>> byRule;
  // A finding without a rule goes under "other"; the links in the screens' notes use the same
  // fallback, so they reach this list.
  for (const Finding& f : lint.findings) byRule[f.rule.empty() ? "other" : f.rule].push_back(&f);
  h << "<section class=\"summary\" id=\"findings\"><h3>Lint findings by rule</h3>";
  if (byRule.empty()) h << "<p class=\"ok\">no findings</p>";
  for (const auto& [rule, list] : byRule) {
    // A rule with up to 12 findings starts open, one with 13 or more starts folded. The first
    // finding's severity colours the rule's name, while each list item has its own colour.
    h << "<details id=\"rule-" << anchor(rule) << "\"" << (list.size() <= 12 ? " open" : "")
      << "><summary><span class=\"" << severityClass(list.front()->severity) << "\">" << esc(rule)
      << "</span>: " << list.size() << "</summary><ul>";
    for (const Finding* f : list) {
      h << "<li class=\"" << severityClass(f->severity) << "\"><a href=\"#doc-" << anchor(f->file)
        << "\"><code>" << esc(position(*f)) << "</code></a> " << esc(f->message);
      auto r = readers.find(f->file);
      if (r != readers.end()) {
        h << " — shots:";
        for (const GalleryScreen* s : r->second)
          h << " <a href=\"#" << anchor("shot-" + s->id) << "\">" << esc(s->title) << "</a>";
      } else {
        h << " — no shot reads it";
      }
      h << "</li>";
    }
    h << "</ul></details>";
  }
  h << "<h3>Texts shortened, by field</h3>";
  if (shortenedBy.empty())
    h << "<p class=\"ok\">none</p>";
  else {
    // The map hands the fields over in alphabetical order and the stable sort keeps that order
    // among equal counts: a 2, b 5, c 2 comes out as b, a, c.
    std::vector<std::pair<std::string, int>> sorted(shortenedBy.begin(), shortenedBy.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    h << "<ul>";
    for (const auto& [field, n] : sorted)
      h << "<li class=\"shortened-field\">" << esc(field) << ": " << n << "</li>";
    h << "</ul>";
  }
  // The union of documents that were read and documents with findings. Both kinds are link
  // targets: the rule list links to a file no shot read, and a screen's notes link to a file
  // without findings.
  std::set<std::string> files;
  for (const auto& [file, list] : readers) files.insert(file);
  for (const auto& [file, list] : findings) files.insert(file);
  // A link to a document opens the list (a browser opens the details that hold its target).
  h << "<details id=\"documents\"><summary><b>Documents</b> (" << files.size()
    << "): their findings and the shots that read them</summary><ul>";
  for (const std::string& file : files) {
    h << "<li id=\"doc-" << anchor(file) << "\"><code>" << esc(file) << "</code>";
    auto f = findings.find(file);
    h << " " << (f == findings.end() ? 0 : f->second.size()) << " findings; shots:";
    auto r = readers.find(file);
    if (r == readers.end())
      h << " none";
    else
      for (const GalleryScreen* s : r->second)
        h << " <a href=\"#" << anchor("shot-" + s->id) << "\">" << esc(s->title) << "</a>";
    h << "</li>";
  }
  h << "</ul></details></section>\n";

  std::string group;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const GalleryScreen& s = screens[i];
    // A heading is written when the group differs from the previous screen's, so the screens of a
    // group must be adjacent for its heading and id to appear once.
    if (s.group != group) {
      group = s.group;
      h << "<h2 id=\"" << anchor(group) << "\">" << esc(group) << "</h2>\n";
    }
    h << "<section class=\"screen" << classes[i] << "\" id=\"" << anchor("shot-" + s.id)
      << "\" data-scene=\"" << esc(s.scene) << "\"><h3>" << esc(s.title) << "</h3>";
    if (!s.sameAs.empty()) {
      h << "<p class=\"same\">The same on every phone: ";
      for (std::size_t k = 0; k < s.sameAs.size(); ++k) h << (k ? ", " : "") << esc(s.sameAs[k]);
      h << "</p>";
    }
    h << "<div class=\"row\">\n";
    // Collects the text of the marks while the figures are written, because the list of checks
    // comes after them in the row.
    std::ostringstream checks;
    for (const auto& [device, r] : s.shots) {
      // An unknown device name falls back to 375 × 667 points instead of failing the page.
      auto p = deviceProfile(device);
      double w = p ? p->contentWidth : 375, ht = p ? p->contentHeight : 667;
      h << "<figure><div class=\"phone\" style=\"width:" << num(w) << "px;height:" << num(ht)
        << "px\">";
      if (r.error.empty()) {
        h << "<img src=\"" << esc(r.png) << "\" width=\"" << num(w) << "\" height=\"" << num(ht)
          << "\" alt=\"" << esc(s.title + " on " + device) << "\" decoding=\"async\">";
      } else {
        // The message fills the frame at the phone's size, so the row keeps its layout when a shot
        // is missing.
        h << "<div class=\"missing\" style=\"height:100%\">" << esc(r.error) << "</div>";
      }
      // The viewBox equals the size in points, so one SVG unit is one point and the marks need no
      // scaling, whatever the pixel scale of the PNG.
      h << "<svg width=\"" << num(w) << "\" height=\"" << num(ht) << "\" viewBox=\"0 0 " << num(w)
        << " " << num(ht) << "\">";
      for (const Json& m : r.marks) {
        // The box holds two corners, not a size: [10, 20, 110, 50] is drawn at 10, 20 with width
        // 100 and height 30. Each mark must have a "box" of four numbers, since a missing key is
        // not handled here.
        const Json& b = m["box"];
        double x0 = b[0].get<double>(), y0 = b[1].get<double>();
        double x1 = b[2].get<double>(), y1 = b[3].get<double>();
        // The kind doubles as the class: "shortened" has its own amber style, and other kinds take
        // the red of the plain rect rule.
        h << "<rect class=\"" << esc(m.value("kind", "")) << "\" x=\"" << num(x0) << "\" y=\""
          << num(y0) << "\" width=\"" << num(x1 - x0) << "\" height=\"" << num(y1 - y0)
          << "\"><title>" << esc(m.value("message", "") + ": " + m.value("text", ""))
          << "</title></rect>";
        checks << "<li class=\"" << (m.value("kind", "") == "shortened" ? "warning" : "error")
               << "\">" << esc(device) << ": " << esc(m.value("message", ""))
               << (m.contains("field") ? " (" + esc(m.value("field", "")) + ")" : "") << ": <code>"
               << esc(m.value("text", "")) << "</code></li>";
      }
      h << "</svg></div><figcaption>" << esc(device) << " · " << num(w) << "×" << num(ht)
        << "</figcaption></figure>\n";
    }
    h << "<div class=\"notes\"><h4>Documents</h4><ul>";
    if (s.documents.empty()) h << "<li>none</li>";
    for (const std::string& doc : s.documents) {
      auto it = findings.find(doc);
      h << "<li><a href=\"#doc-" << anchor(doc) << "\"><code>" << esc(doc) << "</code></a>";
      if (it == findings.end()) {
        h << " <span class=\"ok\">no findings</span>";
      } else {
        h << "<ul>";
        // Leaves out a path that starts with "line ", since the position before it already gives
        // the line.
        for (const Finding* f : it->second)
          h << "<li class=\"" << severityClass(f->severity) << "\"><a href=\"#rule-"
            << anchor(f->rule.empty() ? "other" : f->rule) << "\"><code>" << esc(position(*f))
            << (f->path.empty() || f->path.rfind("line ", 0) == 0 ? "" : " " + f->path)
            << "</code></a> " << esc(f->message) << "</li>";
        h << "</ul>";
      }
      h << "</li>";
    }
    // The empty text means that no device contributed a mark, shortened texts included.
    h << "</ul><h4>Checks</h4><ul>"
      << (checks.str().empty() ? "<li class=\"ok\">nothing leaves the screen or overlaps</li>"
                               : checks.str())
      << "</ul></div></div></section>\n";
  }
  h << "</main></body></html>\n";
  return h.str();
}

}  // namespace korva::tools
