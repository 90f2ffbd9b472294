/*
 * Turns a folder of league documents into a counted list of findings and prints it as text or
 * JSON. lintMain reads the arguments and hands options to lintFolder, which reads the folder,
 * refuses one that is no league root, and builds a single CheckContext for the document checks.
 * Those checks also report the files a document links to, through a callback in that context, so
 * unreachable files can be picked out once the loop over the documents has finished. A second scan
 * of the JSON text gives findings their line and column, and the error count decides the exit
 * code.
 */
#include "tools/lint.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "platform/device_profiles.h"
#include "platform/json_read.h"
#include "render/text_layout.h"
#include "tools/editor_folder.h"
#include "tools/json_scan.h"

namespace korva::tools {

namespace fs = std::filesystem;

namespace {

// The base address that {{BASE}} stands for while checking (the demo server's own address).
constexpr const char* kCheckBase = "http://127.0.0.1:8080";

// Texts are measured on the narrowest phone the app runs on.
double narrowestContentWidth() {
  // Zero means that no profile has been taken yet, so the first known one sets the width and later
  // ones can only lower it. An unknown name is skipped, and 360 stands in if no name is known.
  double w = 0;
  for (const char* name : {"ios", "ios-tall", "android"})
    if (auto p = deviceProfile(name)) w = w == 0 ? p->contentWidth : std::min(w, p->contentWidth);
  return w > 0 ? w : 360;
}

// Returns a function that estimates how many lines a text takes by dividing its laid-out height by
// that of a single "X" in the same font, size and width. The measurer sits in a shared pointer
// because std::function needs a copyable callable, and the copies keep it alive after this call
// returns.
std::function<int(const std::string&, const Room&)> textLines() {
  auto measurer = std::make_shared<render::PangoTextMeasurer>();
  double width = narrowestContentWidth();
  return [measurer, width](const std::string& text, const Room& room) {
    // An inset as wide as the screen or wider would leave zero or less, so the wrapping width is
    // held at 1 or more.
    double w = std::max(1.0, width - room.inset);
    double one =
        measurer->metrics("X", room.font, room.fontSize, w, TextAlign::Left, 0).size.height;
    double all =
        measurer->metrics(text, room.font, room.fontSize, w, TextAlign::Left, 0).size.height;
    // Adding 0.5 before the cast rounds to the nearest whole line: with one = 20 and all = 58 the
    // ratio 2.9 becomes 3. If "X" has no height there is nothing to divide by, and the text counts
    // as one line.
    return one > 0 ? static_cast<int>(all / one + 0.5) : 1;
  };
}

// Makes two passes, because a file can be compared with the variants of later keys only once the
// map is filled. The order of queryKeys is the order of precedence. Files without a kind or a
// variant key take no part.
void folderRules(const EditorFolder& folder, std::vector<Finding>& out) {
  // Variant files by endpoint and key.
  std::map<std::string, std::map<std::string, std::vector<const FolderFile*>>> variants;
  for (const FolderFile& f : folder.files) {
    if (!f.kind) continue;
    if (f.variantKey.empty()) continue;
    const auto& keys = f.kind->queryKeys;
    if (std::find(keys.begin(), keys.end(), f.variantKey) == keys.end()) {
      std::string sent;
      for (const auto& k : keys) sent += (sent.empty() ? "" : ", ") + k;
      out.push_back({f.relative, "", Severity::Warning,
                     "the app never sends " + f.variantKey + " to /" + f.kind->endpoint +
                         ".asp (it sends: " + (sent.empty() ? "no keys" : sent) +
                         "): no request reaches this file",
                     "variant-key"});
      // A variant whose key is not sent stays out of the map, so it cannot also set off an order
      // warning for another file.
      continue;
    }
    variants[f.kind->endpoint][f.variantKey].push_back(&f);
  }
  // A variant of an earlier key answers before every variant of a later one.
  for (const FolderFile& f : folder.files) {
    if (!f.kind || f.variantKey.empty()) continue;
    const auto& keys = f.kind->queryKeys;
    auto mine = std::find(keys.begin(), keys.end(), f.variantKey);
    if (mine == keys.end()) continue;
    for (auto later = mine + 1; later != keys.end(); ++later) {
      // The first pass stored this file under the same endpoint, so the lookup finds an existing
      // entry. With keys a, b, c and a variant of each, the file for a gets two warnings, the one
      // for b gets one and the one for c none.
      auto& byKey = variants[f.kind->endpoint];
      if (byKey.count(*later))
        out.push_back({f.relative, "", Severity::Warning,
                       "requests with " + f.variantKey + "=" + f.variantValue +
                           " are answered by this file before any " + *later +
                           "=... variant, which they never reach",
                       "variant-order"});
    }
  }
}

}  // namespace

namespace {

// The pictures under files/fotos/, listed once.
PhotoIndex photoIndex(const fs::path& root) {
  PhotoIndex index;
  std::error_code ec;
  const fs::path dir = root / "files" / "fotos";
  // This flag tells a missing folder from an empty one; lintFolder reports the missing one as an
  // error.
  index.folder = fs::is_directory(dir, ec);
  if (!index.folder) return index;
  fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec),
      end;
  // An error while walking ends the listing without throwing and keeps the names found so far.
  // Names are relative to dir with forward slashes, so files/fotos/a/b.png is stored as a/b.png.
  for (; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec))
      index.names.insert(it->path().lexically_relative(dir).generic_string());
  return index;
}

// The value at a JSON pointer of the document, or null.
const Json& at(const Json& doc, const std::string& pointer) {
  // The static null gives the failing paths something to return by reference. A hit refers into
  // doc and is valid only as long as doc is.
  static const Json none;
  // A malformed pointer makes the json_pointer constructor throw, which counts as not found.
  try {
    Json::json_pointer p(pointer);
    return doc.contains(p) ? doc.at(p) : none;
  } catch (const std::exception&) {
    return none;
  }
}

// A line of 0 marks a finding that has no place yet. Those that bring their own, such as duplicate
// keys, are left as they are.
void placeFindings(std::vector<Finding>& found, const JsonScan& scan) {
  for (Finding& g : found)
    if (g.line == 0) {
      TextPosition p = scan.at(g.path);
      g.line = p.line;
      g.column = p.column;
    }
}

void duplicateKeys(const JsonScan& scan, const Json& doc, std::vector<Finding>& found) {
  for (const DuplicateKey& d : scan.duplicates) {
    // Takes what follows the last slash, so /news/3/ww gives ww.
    const std::string key = d.pointer.substr(d.pointer.rfind('/') + 1);
    // Both members share one pointer, and doc holds a single value for it, which is the one the
    // message quotes.
    const Json& value = at(doc, d.pointer);
    std::string shown = value.is_string() ? "\"" + value.get<std::string>() + "\"" : value.dump();
    // A longer value is cut to 37 bytes plus three dots, 40 in total; one of exactly 40 stays
    // whole.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    found.push_back({"", d.pointer, Severity::Warning,
                     "key \"" + key + "\" stands twice in this record (first at " +
                         std::to_string(d.first.line) + ":" + std::to_string(d.first.column) +
                         "): the app takes the later one, " + shown,
                     "duplicate-key", d.later.line, d.later.column});
  }
}

}  // namespace

// One file of a known kind is enough to accept the folder. Otherwise the folder's own name is
// tried first, then its subfolders, and the first match decides which root the message suggests.
std::string leagueRootProblem(const fs::path& root, const EditorFolder& folder) {
  if (std::any_of(folder.files.begin(), folder.files.end(),
                  [](const FolderFile& f) { return f.kind != nullptr; }))
    return "";
  std::error_code ec;
  const fs::path abs = fs::absolute(root, ec).lexically_normal();
  fs::path dir = abs;
  // A path given with a trailing slash has an empty filename even after normalising, so
  // /srv/league/files/ is reduced to /srv/league/files before its name is compared.
  if (!dir.has_filename()) dir = dir.parent_path();
  const std::string name = dir.filename().string();
  for (const char* top : {"app_krv4", "app_mardo", "files", "fotos"})
    if (name == top) {
      // fotos lies one level deeper than the other names: /srv/league/files/fotos goes up twice to
      // reach /srv/league, /srv/league/files once.
      fs::path up = dir.parent_path();
      if (name == "fotos") up = up.parent_path();
      return root.string() + " is a folder inside a league, not its root: the league's root is " +
             up.string();
    }
  // A league one level down.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && fs::is_directory(it->path() / "app_krv4", ec))
      return root.string() + " holds no documents of the league; the league's root is " +
             it->path().string();
  return root.string() +
         " holds no documents of the league (no app_krv4/*.json or .html that the app asks)";
}

std::optional<LintReport> lintFolder(const LintOptions& o, std::string& error) {
  auto folder = readFolder(o.root, error);
  if (!folder) return std::nullopt;
  if (std::string problem = leagueRootProblem(o.root, *folder); !problem.empty()) {
    error = problem;
    return std::nullopt;
  }
  CheckContext ctx;
  ctx.root = o.root;
  ctx.teams = teamCodes(o.teamList);
  ctx.fill.base = kCheckBase;
  ctx.fill.today = demo::localToday();
  // A given day replaces the local date set just above, so a run can be repeated with the same
  // placeholder dates. One that does not parse ends the run before a document is checked.
  if (!o.today.empty()) {
    auto day = demo::parseIsoDate(o.today);
    if (!day) {
      error = "--today: expected YYYY-MM-DD, got \"" + o.today + "\"";
      return std::nullopt;
    }
    ctx.fill.today = *day;
  }
  if (o.measureTexts) ctx.lines = textLines();
  PhotoIndex photos = photoIndex(o.root);
  // The context borrows photos, and its callback below captures linked and o by reference, so it
  // must not outlive this call.
  ctx.photos = &photos;
  std::set<std::string> linked;
  ctx.linked = [&](const fs::path& file) {
    // Normalising both paths first records root/a/../b.html as b.html. The result has to equal
    // FolderFile::relative for the lookup at the end to find it.
    std::string relative =
        file.lexically_normal().lexically_relative(o.root.lexically_normal()).generic_string();
    linked.insert(relative);
    // A variant's endpoint file answers the other values of the same key.
    std::size_t slash = relative.rfind('/');
    // Looks for "=" in the last part of the path: a/b/k=5.json also marks a/b.json and a/b.html.
    // Neither has to exist, since the set is used for lookups alone.
    if (relative.find('=', slash == std::string::npos ? 0 : slash) != std::string::npos &&
        slash != std::string::npos)
      for (const char* ext : {".json", ".html"}) linked.insert(relative.substr(0, slash) + ext);
  };

  LintReport report;
  report.teamsChecked = !ctx.teams.empty();
  std::vector<Finding> folderFindings;
  folderRules(*folder, folderFindings);
  if (!photos.folder)
    folderFindings.push_back({"files/fotos/", "", Severity::Error,
                              "the pictures folder files/fotos/ is missing: every picture of every "
                              "screen stays empty",
                              "picture-folder"});
  // Entry i belongs to folder->files[i], so a file adds its entry even when it has no kind or no
  // findings. Skipping one would shift later findings to the wrong file in the final pass.
  std::vector<std::vector<Finding>> perFile;
  for (const FolderFile& f : folder->files) {
    std::vector<Finding> found;
    for (const Finding& g : folderFindings)
      if (g.file == f.relative) found.push_back(g);
    if (f.kind) {
      ++report.documents;
      std::string text;
      if (!readText(o.root / f.relative, text)) {
        found.push_back({f.relative, "", Severity::Error, "cannot read the file", "unreadable"});
      } else if (f.relative.ends_with(".html")) {
        // The wrong shape is reported, and the text is still checked as a page.
        if (f.kind->json)
          found.push_back({f.relative, "", Severity::Error,
                           "the app expects JSON from /" + std::string(f.kind->endpoint) +
                               ".asp but this is a page: the screen stays empty",
                           "shape"});
        for (Finding& p : checkPageText(text, ctx)) found.push_back(std::move(p));
      } else if (f.kind->json) {
        // Placeholders may stand outside texts; the server fills them before the JSON is read.
        Json doc = parseJson(text);
        // A text that parses as it stands is checked as written. Placeholders are filled first
        // only when parsing fails, for instance when one stands where a number belongs.
        const bool filled = doc.is_discarded();
        const std::string shown = filled ? demo::fillPlaceholders(text, ctx.fill) : text;
        std::vector<Finding> got =
            filled ? checkDocumentText(*f.kind, shown, ctx) : checkDocument(*f.kind, doc, ctx);
        if (filled) doc = parseJson(shown);
        if (!doc.is_discarded()) {
          // The scan reads the same text that doc was parsed from, otherwise pointers and
          // positions would not match. Duplicate keys join before the sort so that they end up
          // among the other findings in document order.
          JsonScan scan = scanJson(shown);
          duplicateKeys(scan, doc, got);
          placeFindings(got, scan);
          // The sort is stable, so findings at the same spot keep the order in which they were
          // added.
          std::stable_sort(got.begin(), got.end(), [](const Finding& a, const Finding& b) {
            return std::tie(a.line, a.column) < std::tie(b.line, b.column);
          });
        }
        for (Finding& p : got) found.push_back(std::move(p));
      }
    }
    // duplicateKeys leaves the file name empty, so the name is set here for the whole group.
    for (Finding& g : found) g.file = f.relative;
    perFile.push_back(std::move(found));
  }
  // This finding names a folder and not a listed file, so it gets a group of its own after those
  // of the files.
  for (Finding& g : folderFindings)
    if (g.file == "files/fotos/") perFile.push_back({g});
  // A file no endpoint asks and no address of a document reaches is never served.
  for (std::size_t i = 0; i < perFile.size(); ++i) {
    // The set of linked files is complete only after the loop above, which is why this test waits
    // until now. The size check leaves out the extra group of the picture folder.
    if (i < folder->files.size()) {
      const FolderFile& f = folder->files[i];
      if (!f.kind && !linked.count(f.relative))
        perFile[i].insert(perFile[i].begin(),
                          {f.relative, "", Severity::Warning,
                           "no endpoint of the app and no address of a document asks this file",
                           "unreachable-file"});
    }
    for (Finding& g : perFile[i]) {
      // A finding of a file as a whole points at its start, so that an editor can jump there.
      if (g.line == 0 && i < folder->files.size()) g.line = g.column = 1;
      (g.severity == Severity::Error     ? report.errors
       : g.severity == Severity::Warning ? report.warnings
                                         : report.notes)++;
      report.findings.push_back(std::move(g));
    }
  }
  return report;
}

const char* severityName(Severity s) {
  return s == Severity::Error ? "error" : s == Severity::Warning ? "warning" : "note";
}

// With a position the parts join as file:12:7:/news/3/ww, without one as file:/news/3/ww. A path
// starting with "line " is a place in words and is dropped when a numeric position is present.
std::string formatFinding(const Finding& f) {
  std::string where = f.file;
  if (f.line > 0) where += ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + ":";
  if (!f.path.empty() && f.path.rfind("line ", 0) != 0)
    where += (f.line > 0 ? "" : ":") + f.path;
  else if (!f.path.empty() && f.line == 0)
    where += ":" + f.path;
  // An empty path leaves file:12:7: with one colon too many. back() needs a non-empty string, so
  // the file name must be set by now.
  if (where.back() == ':') where.pop_back();
  return escapedText(where + ": " + severityName(f.severity) + ": " + f.message);
}

// The pointer field is empty when the path is a "line ..." text, so it holds no place in words;
// the path field carries the value unchanged in both cases.
Json findingJson(const Finding& f) {
  const bool pointer = f.path.rfind("line ", 0) != 0;
  return {{"file", escapedText(f.file)},
          {"line", f.line},
          {"column", f.column},
          {"pointer", pointer ? f.path : ""},
          {"path", f.path},
          {"rule", f.rule},
          {"severity", severityName(f.severity)},
          {"message", escapedText(f.message)},
          {"effect", escapedText(f.effect())}};
}

Json reportJson(const LintReport& r) {
  Json findings = Json::array();
  for (const Finding& f : r.findings) findings.push_back(findingJson(f));
  return {{"documents", r.documents},       {"errors", r.errors},
          {"warnings", r.warnings},         {"notes", r.notes},
          {"teamsChecked", r.teamsChecked}, {"findings", std::move(findings)}};
}

namespace {
const char* const kLintUsage =
    "usage: korva lint DIR [--json] [--today YYYY-MM-DD] [--teams FILE]\n"
    "  checks the documents of DIR (laid out as the demo league) against what the app reads\n";

std::string plural(int n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}
}  // namespace

int lintMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const fs::path& resourceDir) {
  LintOptions o;
  o.teamList = resourceDir / "team.json";
  bool json = false, teamsGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i past it; false means the list has ended. The value is
    // not examined, so "--teams --json" takes "--json" as the file name.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--json") {
      json = true;
    } else if (a == "--today") {
      if (!value(o.today)) return err << "korva lint: --today needs a value\n" << kLintUsage, 2;
    } else if (a == "--teams") {
      if (!value(v)) return err << "korva lint: --teams needs a value\n" << kLintUsage, 2;
      o.teamList = v;
      teamsGiven = true;
    } else if (a == "--help") {
      out << kLintUsage;
      return 0;
    } else if (a.rfind("--", 0) != 0 && o.root.empty()) {
      // The first argument without a leading "--" is the folder. A second one, or an unknown
      // option, falls through to the error below.
      o.root = a;
    } else {
      err << "korva lint: unexpected argument \"" << a << "\"\n" << kLintUsage;
      return 2;
    }
  }
  if (o.root.empty()) return err << "korva lint: which folder?\n" << kLintUsage, 2;
  // A team list named on the command line must be read: without it no code would be checked.
  if (teamsGiven && teamCodes(o.teamList).empty()) {
    std::string text;
    err << "korva lint: --teams " << escapedText(o.teamList.string())
        << (readText(o.teamList, text) ? ": no team codes in it (a JSON list of {\"ioc\", ...})"
                                       : ": cannot read the file")
        << '\n';
    return 2;
  }
  std::string error;
  auto report = lintFolder(o, error);
  if (!report) {
    err << "korva lint: " << escapedText(error) << '\n';
    return 2;
  }
  // A default team list that yields no codes costs only this warning, unlike one named with
  // --teams, which stops the command before the lint.
  if (!report->teamsChecked)
    err << "korva lint: cannot read the team list " << o.teamList.string()
        << "; team codes are not checked\n";
  if (json) {
    // The replace handler writes U+FFFD for bytes that are not UTF-8, where the default handler
    // would throw.
    out << reportJson(*report).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  } else {
    for (const Finding& f : report->findings) out << formatFinding(f) << '\n';
    out << "lint: "
        << (report->findings.empty()
                ? "no findings"
                : plural(report->errors, "error") + ", " + plural(report->warnings, "warning") +
                      (report->notes ? ", " + plural(report->notes, "note") : ""))
        << " in " << plural(report->documents, "document") << '\n';
  }
  // Warnings and notes leave the exit code at 0.
  return report->errors > 0 ? 1 : 0;
}

}  // namespace korva::tools
