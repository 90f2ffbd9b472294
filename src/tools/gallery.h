// `korva gallery DIR --out OUT`: every screen that the documents of DIR make reachable, on the
// three phone profiles, rendered headless by parallel workers into PNGs, and one index.html that
// shows each screen's three shots side by side with the visual checks marked on them and the
// lint's findings for the documents the screen read.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/gallery_shots.h"
#include "tools/lint.h"

namespace korva::tools {

struct GalleryOptions {
  std::filesystem::path root, out;
  std::string today;      // "YYYY-MM-DD" the documents' dates follow; "" = the local date
  int jobs = 0;           // parallel renders; 0 = one per core
  double scale = 2;       // pixels per point of the shots
  int perScreen = 0;      // at most this many shots of each screen (a quick look); 0 = all
  bool terminal = false;  // progress redrawn on one line (a terminal) or a line per finished part
  std::vector<std::string> devices{"ios", "ios-tall", "android"};
  std::filesystem::path teamList;  // the league's team list, for the lint
  std::string workerExe;           // the korva executable the workers run; "" = this one
  bool webEngine = false;          // story pages through the window's engine (needs a display)
  // What runs the workers' executable (an emulator's command and its arguments); {} = itself.
  std::vector<std::string> workerLauncher;
};

// A worker's job: the shots of one phone profile (as written to and read from a job file).
struct GalleryJob {
  std::filesystem::path root;
  std::string today, device;
  double scale = 2;
  std::string outDir, prefix;  // PNGs go to outDir/prefix + id + ".png"
  std::string resultFile;      // the results as JSON
  std::vector<Shot> shots;
  bool webEngine = false;  // shots in windows, story pages drawn by the web engine
};
Json jobJson(const GalleryJob& job);
GalleryJob jobFromJson(const Json& j);

// Renders the gallery. 0 when every shot was taken, 1 when some failed, 2 when the folder or
// the output cannot be used. A progress line goes to `err` while it works.
int runGallery(const GalleryOptions& options, std::ostream& out, std::ostream& err);

// The command line: `korva gallery DIR --out OUT [--today D] [--jobs N] [--scale S]
// [--device NAME]... [--per-screen N] [--web-engine]`.
int galleryMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::filesystem::path& resourceDir);

// The page: one section per group, one row per screen with its shots per profile.
struct GalleryScreen {
  std::string id, title, group, scene;
  std::vector<std::pair<std::string, ShotResult>> shots;  // by device
  std::vector<std::string> documents;                     // files the screen read
  std::vector<std::string> sameAs;  // titles of later screens whose shots were the same pixels
};
std::string galleryPage(const std::vector<GalleryScreen>& screens, const LintReport& lint,
                        const std::vector<std::string>& devices, const std::string& folder);

}  // namespace korva::tools
