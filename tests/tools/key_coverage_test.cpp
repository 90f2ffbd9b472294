// Every key that the screens read from a document is in the description of that document's
// kind: the headless app renders one of each screen of the demo league while the kit's readers
// report the keys they look up, and each key read on a screen must be described for the kinds
// of the documents that screen asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "kit/common/values.h"
#include "launch/launch.h"
#include "placeholders.h"
#include "routing.h"
#include "screens/routes.h"
#include "tools/document_kinds.h"
#include "tools/editor_folder.h"
#include "tools/gallery_plan.h"

namespace korva::tools {
namespace {

namespace fs = std::filesystem;

std::mutex seenMutex;
std::string currentShot;
std::map<std::string, std::set<std::string>> keysByShot;

void recordKey(const char* key) {
  std::lock_guard<std::mutex> lock(seenMutex);
  if (!currentShot.empty()) keysByShot[currentShot].insert(key);
}

void fieldKeys(const Json& node, std::set<std::string>& out) {
  if (!node.is_object()) return;
  if (auto f = node.find("fields"); f != node.end() && f->is_object())
    for (const auto& [k, v] : f->items()) out.insert(k);
  if (auto c = node.find("children"); c != node.end())
    for (const Json& child : *c) fieldKeys(child, out);
}

// One shot of each screen, with the shots that go on from it (a team page's tabs).
std::vector<Shot> oneOfEach(const std::vector<Shot>& plan) {
  std::vector<Shot> out;
  std::set<std::string> scenes;
  bool keeping = false;
  int kept = 0;
  for (const Shot& s : plan) {
    if (!s.continues) {
      keeping = scenes.insert(s.scene).second;
      kept = 0;
    }
    if (keeping && ++kept <= 3) out.push_back(s);
  }
  return out;
}

const DocumentKind* kindOfFile(const fs::path& root, const fs::path& file) {
  std::error_code ec;
  std::string rel = fs::relative(file, root, ec).generic_string();
  std::string stem = rel.substr(0, rel.rfind('.'));
  for (const DocumentKind& k : documentKinds()) {
    std::string e = k.endpoint;
    if (stem == e || stem.rfind(e + "/", 0) == 0) return &k;
  }
  return nullptr;
}

TEST(KeyCoverage, EveryKeyTheScreensReadIsDescribed) {
  const fs::path root = KORVA_DEMO_DIR;
  const std::string today = "2026-12-22";
  std::vector<Shot> shots = oneOfEach(planGallery(root, *demo::parseIsoDate(today)));
  std::set<std::string> scenes;
  for (const Shot& s : shots) scenes.insert(s.scene);
  ASSERT_EQ(scenes.size(), screens::routeTable().size());

  fs::path out = fs::temp_directory_path() / ("korva-keys-" + std::to_string(::getpid()));
  fs::create_directories(out / "shots");
  GalleryJob job{root, today, "ios", 1, out.string(), "shots/", "", shots};

  std::map<std::string, std::set<const DocumentKind*>> kindsByShot;
  std::map<std::string, std::set<std::string>> tapFields;
  std::string chain;  // the shot a run of continuing shots started from
  ShotHooks hooks;
  hooks.starting = [&](const Shot& s) {
    std::lock_guard<std::mutex> lock(seenMutex);
    currentShot = s.id;
    if (!s.continues) chain = s.id;
    kindsByShot[s.id] = kindsByShot[chain];
  };
  hooks.taken = [&](const ShotResult& r, const Json& dump) {
    for (const Json& q : r.requests) {
      std::string target =
          q.value("path", "") + (q.value("query", "").empty() ? "" : "?" + q.value("query", ""));
      demo::Resolution res = demo::resolveTarget(root, target);
      if (res.status == 200)
        if (const DocumentKind* k = kindOfFile(root, res.file)) {
          kindsByShot[r.id].insert(k);
          kindsByShot[chain].insert(k);
        }
    }
    for (const Json& s : dump["scenes"]) fieldKeys(s["tree"], tapFields[r.id]);
  };
  win::observeKeyReads(recordKey);
  std::ostringstream progress, err;
  int code = driver::runGalleryJob(job, progress, err, hooks);
  win::observeKeyReads(nullptr);
  fs::remove_all(out);
  ASSERT_EQ(code, 0) << err.str();

  // Keys of the app's own files (notify.json, config.json, the marker files), not of documents.
  const std::set<std::string> ownFiles{"notify", "login", "read"};
  std::lock_guard<std::mutex> lock(seenMutex);
  for (const Shot& s : shots) {
    std::set<std::string> described;
    std::string kinds;
    for (const DocumentKind* k : kindsByShot[s.id]) {
      kinds += std::string(kinds.empty() ? "" : ", ") + k->name;
      for (const std::string& key : describedKeys(*k)) described.insert(key);
    }
    for (const std::string& key : keysByShot[s.id]) {
      if (described.count(key) || ownFiles.count(key)) continue;
      // Tap fields that a screen reads back from its own rows are not document keys, unless
      // no description has them at all.
      EXPECT_TRUE(tapFields[s.id].count(key))
          << "the screen of shot " << s.id << " reads \"" << key
          << "\", which the description of its documents (" << kinds << ") does not name";
    }
  }
  currentShot.clear();
}

}  // namespace
}  // namespace korva::tools
