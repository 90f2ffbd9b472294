// Feeds the lint with arbitrary documents: each part of the input is checked as every kind of
// document, and the parts are written into a folder laid out as an editor's (the first byte of
// a part picks its file: a document of an endpoint, a variant, a story page, a picture, the team
// list), which the lint then reads and checks whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_parts.h"
#include "fuzz_support.h"
#include "platform/json_read.h"
#include "tools/document_check.h"
#include "tools/lint.h"

using namespace korva;
namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {
    "app_krv4/home_jsonV24.json",
    "app_krv4/standingV2_json.json",
    "app_krv4/leaders_json.json",
    "app_krv4/teams_json.json",
    "app_krv4/tickets_json.json",
    "app_krv4/live_json.json",
    "app_krv4/newsV6_json.json",
    "app_krv4/cal23_json.json",
    "app_krv4/team_json_2023.json",
    "app_krv4/team_json_2023/team=5.json",
    "app_krv4/config_json.json",
    "app_krv4/app_not/r=1.html",
    "app_krv4/app_not.html",
    "files/fotos/a.jpg",
    "files/fotos/b.png",
    "team.json",
};

fs::path folder() {
  static const fs::path f =
      fs::temp_directory_path() / ("korva-lint-league-" + std::to_string(::getpid()));
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::useOwnScratchFolder("lint");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInput) return -1;
  auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size));
  tools::CheckContext context;
  context.teams = {"ZEB", "LEO"};
  for (const auto& part : parts) {
    std::string text(part);
    for (const auto& kind : tools::documentKinds())
      if (kind.json) (void)tools::checkDocumentText(kind, text, context);
    (void)tools::checkPageText(text);
  }
  std::error_code ec;
  fs::remove_all(folder(), ec);
  for (const auto& part : parts) {
    if (part.empty()) continue;
    fs::path file = folder() / kFiles[static_cast<unsigned char>(part[0]) % std::size(kFiles)];
    fs::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary) << part.substr(1);
  }
  fs::create_directories(folder(), ec);
  tools::LintOptions options;
  options.root = folder();
  options.teamList = folder() / "team.json";
  options.today = "2026-12-21";
  options.measureTexts = false;
  std::string error;
  if (auto report = tools::lintFolder(options, error)) (void)tools::reportJson(*report);
  return 0;
}
