#include "tools/lint.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/device_profiles.h"
#include "platform/json_read.h"
#include "render/text_layout.h"
#include "tools/editor_folder.h"

namespace korva::tools {

namespace fs = std::filesystem;

namespace {

// The base address that {{BASE}} stands for while checking (the demo server's own address).
constexpr const char* kCheckBase = "http://127.0.0.1:8080";

// Texts are measured on the narrowest phone the app runs on.
double narrowestContentWidth() {
  double w = 0;
  for (const char* name : kDeviceProfiles)
    if (auto p = deviceProfile(name)) w = w == 0 ? p->contentWidth : std::min(w, p->contentWidth);
  return w > 0 ? w : 360;
}

std::function<int(const std::string&, const Room&)> textLines() {
  auto measurer = std::make_shared<render::PangoTextMeasurer>();
  double width = narrowestContentWidth();
  return [measurer, width](const std::string& text, const Room& room) {
    double w = std::max(1.0, width - room.inset);
    double one =
        measurer->metrics("X", room.font, room.fontSize, w, TextAlign::Left, 0).size.height;
    double all =
        measurer->metrics(text, room.font, room.fontSize, w, TextAlign::Left, 0).size.height;
    return one > 0 ? static_cast<int>(all / one + 0.5) : 1;
  };
}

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
                         "): no request reaches this file"});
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
      auto& byKey = variants[f.kind->endpoint];
      if (byKey.count(*later))
        out.push_back({f.relative, "", Severity::Warning,
                       "requests with " + f.variantKey + "=" + f.variantValue +
                           " are answered by this file before any " + *later +
                           "=... variant, which they never reach"});
    }
  }
}

}  // namespace

std::optional<LintReport> lintFolder(const LintOptions& o, std::string& error) {
  auto folder = readFolder(o.root, error);
  if (!folder) return std::nullopt;
  CheckContext ctx;
  ctx.root = o.root;
  ctx.teams = teamCodes(o.teamList);
  ctx.fill.base = kCheckBase;
  ctx.fill.today = demo::localToday();
  if (!o.today.empty()) {
    auto day = demo::parseIsoDate(o.today);
    if (!day) {
      error = "--today: expected YYYY-MM-DD, got \"" + o.today + "\"";
      return std::nullopt;
    }
    ctx.fill.today = *day;
  }
  if (o.measureTexts) ctx.lines = textLines();
  std::set<std::string> linked;
  ctx.linked = [&](const fs::path& file) {
    std::error_code ec;
    std::string relative = fs::relative(file, o.root, ec).generic_string();
    linked.insert(relative);
    // A variant's endpoint file answers the other values of the same key.
    std::size_t slash = relative.rfind('/');
    if (relative.find('=', slash == std::string::npos ? 0 : slash) != std::string::npos &&
        slash != std::string::npos)
      for (const char* ext : {".json", ".html"}) linked.insert(relative.substr(0, slash) + ext);
  };

  LintReport report;
  report.teamsChecked = !ctx.teams.empty();
  std::vector<Finding> folderFindings;
  folderRules(*folder, folderFindings);
  std::vector<std::vector<Finding>> perFile;
  for (const FolderFile& f : folder->files) {
    std::vector<Finding> found;
    for (const Finding& g : folderFindings)
      if (g.file == f.relative) found.push_back(g);
    if (f.kind) {
      ++report.documents;
      std::string text;
      if (!readText(o.root / f.relative, text)) {
        found.push_back({f.relative, "", Severity::Error, "cannot read the file"});
      } else if (f.relative.ends_with(".html")) {
        if (f.kind->json)
          found.push_back({f.relative, "", Severity::Error,
                           "the app expects JSON from /" + std::string(f.kind->endpoint) +
                               ".asp but this is a page: the screen stays empty"});
        for (Finding& p : checkPageText(text)) found.push_back(std::move(p));
      } else if (f.kind->json) {
        // Placeholders may stand outside texts; the server fills them before the JSON is read.
        Json doc = parseJson(text);
        std::vector<Finding> got =
            doc.is_discarded()
                ? checkDocumentText(*f.kind, demo::fillPlaceholders(text, ctx.fill), ctx)
                : checkDocument(*f.kind, doc, ctx);
        for (Finding& p : got) found.push_back(std::move(p));
      }
    }
    for (Finding& g : found) g.file = f.relative;
    perFile.push_back(std::move(found));
  }
  // A file no endpoint asks and no address of a document reaches is never served.
  for (std::size_t i = 0; i < folder->files.size(); ++i) {
    const FolderFile& f = folder->files[i];
    if (!f.kind && !linked.count(f.relative))
      perFile[i].insert(perFile[i].begin(),
                        {f.relative, "", Severity::Warning,
                         "no endpoint of the app and no address of a document asks this file"});
    for (Finding& g : perFile[i]) {
      (g.severity == Severity::Error ? report.errors : report.warnings)++;
      report.findings.push_back(std::move(g));
    }
  }
  return report;
}

std::string formatFinding(const Finding& f) {
  std::string where = f.file + (f.path.empty() ? "" : ":" + f.path);
  return where + ": " + (f.severity == Severity::Error ? "error" : "warning") + ": " + f.message;
}

Json findingJson(const Finding& f) {
  return {{"file", f.file},
          {"path", f.path},
          {"severity", f.severity == Severity::Error ? "error" : "warning"},
          {"message", f.message}};
}

Json reportJson(const LintReport& r) {
  Json findings = Json::array();
  for (const Finding& f : r.findings) findings.push_back(findingJson(f));
  return {{"documents", r.documents},
          {"errors", r.errors},
          {"warnings", r.warnings},
          {"teamsChecked", r.teamsChecked},
          {"findings", std::move(findings)}};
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
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    } else if (a == "--help") {
      out << kLintUsage;
      return 0;
    } else if (a.rfind("--", 0) != 0 && o.root.empty()) {
      o.root = a;
    } else {
      err << "korva lint: unexpected argument \"" << a << "\"\n" << kLintUsage;
      return 2;
    }
  }
  if (o.root.empty()) return err << "korva lint: which folder?\n" << kLintUsage, 2;
  std::string error;
  auto report = lintFolder(o, error);
  if (!report) {
    err << "korva lint: " << error << '\n';
    return 2;
  }
  if (!report->teamsChecked)
    err << "korva lint: cannot read the team list " << o.teamList.string()
        << "; team codes are not checked\n";
  if (json) {
    out << reportJson(*report).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  } else {
    for (const Finding& f : report->findings) out << formatFinding(f) << '\n';
    out << "lint: "
        << (report->findings.empty()
                ? "no findings"
                : plural(report->errors, "error") + ", " + plural(report->warnings, "warning"))
        << " in " << plural(report->documents, "document") << '\n';
  }
  return report->errors > 0 ? 1 : 0;
}

}  // namespace korva::tools
