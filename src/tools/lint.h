// `korva lint DIR`: checks an editor's folder of documents against what the app reads and
// prints one line per finding in compiler style, then a summary.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/document_check.h"
#include "tools/editor_folder.h"

namespace korva::tools {

struct LintOptions {
  std::filesystem::path root;
  std::filesystem::path teamList;  // the league's team list (the app's team.json)
  std::string today;               // "YYYY-MM-DD" for the date placeholders; "" = local date
  bool measureTexts = true;        // rooms of texts measured with the app's fonts
};

struct LintReport {
  std::vector<Finding> findings;  // in file order, then document order
  int documents = 0;
  int errors = 0, warnings = 0, notes = 0;
  bool teamsChecked = false;
};

// Why a folder whose documents were read is no league's root ("" when it is one): it holds no
// document the app asks, and where the root would be when it can be seen.
std::string leagueRootProblem(const std::filesystem::path& root, const EditorFolder& folder);

// Nothing, with the reason, when the folder cannot be read or is no league's root.
std::optional<LintReport> lintFolder(const LintOptions& options, std::string& error);

// "app_krv4/home_jsonV24.json:12:7:/news/3/ww: error: picture width is 0: ..." (line and
// column in characters; bytes that are not UTF-8 written as \xNN).
std::string formatFinding(const Finding& f);
Json findingJson(const Finding& f);
Json reportJson(const LintReport& report);

// The command: `korva lint DIR [--json] [--today YYYY-MM-DD] [--teams FILE]`. Exit 0 without
// errors, 1 with errors, 2 when the folder cannot be read or the command line is bad.
int lintMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const std::filesystem::path& resourceDir);

}  // namespace korva::tools
