/*
 * Checks how JSON tables are saved and read back, how file names are kept inside their directory,
 * and how fetches behave with and without a connection. The table tests save through saveTable, or
 * place raw bytes where the content must be damaged, and compare what loadTable gives. The fetch
 * tests set the prober's answer and the routes first, then advance the harness, because responses
 * arrive only as its time passes. What the user would see is read from the runtime's log. One test
 * moves the probes to another thread and holds them at a gate to check their order.
 */
#include "app/loadsave.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "fixture.h"

namespace korva::testing {
namespace {

namespace fs = std::filesystem;
using loadsave::loadTable;
using loadsave::saveTable;

class LoadSave : public AppTest {
 protected:
  // Goes past saveTable and the runtime's writer, so a test can place content that is not JSON.
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the next read.
  void writeRaw(const std::string& name, const std::string& text) {
    std::ofstream(h.dirs().documents + "/" + name, std::ios::binary) << text;
  }
};

TEST_F(LoadSave, MissingFileGivesAFreshDefaultRecord) {
  Json first = loadTable("prefs.json");
  EXPECT_EQ(first, loadsave::defaultRecord());
  EXPECT_EQ(first["ioc"], "KRV1,");
  EXPECT_EQ(first["notify"], 0);
  EXPECT_EQ(first["fav"], "ZEB");
  EXPECT_EQ(first.size(), 9u);
  // Changes the caller's copy only: the next load must give the default again, so the default
  // record may not be shared between callers.
  first["ioc"] = "changed";
  EXPECT_EQ(loadTable("prefs.json")["ioc"], "KRV1,");
}

TEST_F(LoadSave, RoundTripInEveryWritableDirectory) {
  Json rec = {{"login", 1}, {"ioc", "KRV1,ZEB,"}, {"fav", "ZEB"}, {"star", "LOB"}, {"starNR", "7"}};
  for (BaseDir d :
       {loadsave::DocumentsDirectory, loadsave::CachesDirectory, loadsave::TemporaryDirectory}) {
    EXPECT_TRUE(saveTable(rec, "prefs.json", d));
    // Equality with the five fields saved also shows that nothing is filled in from the nine of
    // the default record.
    EXPECT_EQ(loadTable("prefs.json", d), rec);
  }
  ASSERT_FALSE(logged("file").empty());
  EXPECT_EQ(logged("file").front()["path"], h.dirs().documents + "/prefs.json");
}

TEST_F(LoadSave, WritesOnTheirWayAreWhatReadsSee) {
  // As in a window: the writes go to the writer's thread at the end of the frame.
  h.runtime().writer().setBackground(true);
  saveTable({{"ioc", "old"}}, "prefs.json");
  h.frames(1);
  // The frame hands the write to the thread and the flush waits for it, so the disk holds "old"
  // before the next save.
  h.runtime().writer().flush();
  saveTable({{"ioc", "new"}}, "prefs.json");
  saveTable({{"read", 1}}, "8001.json", loadsave::TemporaryDirectory);
  // No frame has run since the second save, so "new" can come only from the write still waiting.
  // Reading the disk alone would give "old".
  EXPECT_EQ(loadTable("prefs.json")["ioc"], "new");
  EXPECT_TRUE(loadsave::fileExists("8001.json", loadsave::TemporaryDirectory));
  h.frames(1);
  h.runtime().writer().flush();
  // With nothing pending any more, the reads below show that the file itself has the new content.
  EXPECT_FALSE(h.runtime().writer().pending(h.dirs().documents + "/prefs.json"));
  EXPECT_EQ(loadTable("prefs.json")["ioc"], "new");
  EXPECT_TRUE(fs::exists(h.dirs().temporary + "/8001.json"));
  h.runtime().writer().setBackground(false);
}

TEST_F(LoadSave, NotifyRecordHoldsOnlyNotify) {
  saveTable({{"notify", 1}}, "notify.json");
  Json rec = loadTable("notify.json");
  EXPECT_EQ(rec, Json({{"notify", 1}}));
  EXPECT_FALSE(rec.contains("ioc"));
}

TEST_F(LoadSave, InvalidDirectoryIsAProgrammingError) {
  // A value outside the enumeration, to reach the branch for unknown directories. This is reported
  // by an exception, unlike a failed write, which returns false.
  auto bad = static_cast<BaseDir>(42);
  try {
    saveTable({{"a", 1}}, "x.json", bad);
    // FAIL returns from the test rather than throwing, so the catch below does not swallow it.
    FAIL() << "saveTable accepted an invalid location";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Attempted to save a table to an invalid location");
  }
  try {
    loadTable("x.json", bad);
    FAIL() << "loadTable accepted an invalid location";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Attempted to load a table from an invalid location");
  }
}

TEST_F(LoadSave, FileThatIsNotJsonReadsAsDefault) {
  // Empty, cut short, plain text and bytes that are not UTF-8. The cut record must give the whole
  // default and not a partial record with notify at 1.
  for (const char* text : {"", "{\"notify\": 1", "not json at all", "\xff\xfe"}) {
    writeRaw("notify.json", text);
    EXPECT_EQ(loadTable("notify.json"), loadsave::defaultRecord()) << text;
  }
}

TEST_F(LoadSave, ArrayFileStaysAnArray) {
  writeRaw("team.json", R"([{"cod":"ZEB"},{"cod":"LOB"}])");
  Json t = loadTable("team.json");
  // Only content that cannot be parsed is replaced by the default; valid JSON keeps its own
  // top-level type.
  ASSERT_TRUE(t.is_array());
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1]["cod"], "LOB");
}

TEST_F(LoadSave, SaveReplacesAtomicallyAndLeavesNoTemporaryFile) {
  saveTable({{"v", 1}}, "prefs.json");
  saveTable({{"v", 2}}, "prefs.json");
  EXPECT_EQ(loadTable("prefs.json"), Json({{"v", 2}}));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(h.dirs().documents))
    names.push_back(e.path().filename());
  // Comparing the whole listing, not just the one name, is what would reveal a temporary file left
  // by either save.
  EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

TEST_F(LoadSave, FailedWriteLeavesWhatWasThere) {
  // A directory stands where the file should be: the rename fails, the directory survives.
  fs::create_directory(h.dirs().documents + "/config.json");
  // The file inside shows afterwards that the directory was neither replaced nor emptied.
  std::ofstream(h.dirs().documents + "/config.json/keep") << "x";
  EXPECT_FALSE(saveTable({{"login", 3}}, "config.json"));
  EXPECT_TRUE(fs::is_regular_file(h.dirs().documents + "/config.json/keep"));
  // One entry means only the directory is left: the failed save has also removed its temporary
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(h.dirs().documents), fs::directory_iterator()), 1);
}

TEST_F(LoadSave, ResourceDirectoryIsReadOnly) {
  EXPECT_FALSE(saveTable({{"a", 1}}, "team.json", loadsave::ResourceDirectory));
  EXPECT_EQ(loadTable("team.json", loadsave::ResourceDirectory), loadsave::defaultRecord());
}

TEST_F(LoadSave, SafeFileNames) {
  // Dots inside a name and letters beyond ASCII are harmless, so these names pass unchanged.
  for (const char* plain : {"prefs.json", "foto_2024-11.jpg", "123.json", "a..b.png", "año.jpg"})
    EXPECT_EQ(loadsave::safeFileName(plain), plain);
  struct Case {
    std::string name, ext;
  };
  std::vector<Case> hostile = {{"../x.jpg", ".jpg"},
                               {"a/b", ""},
                               {".hidden", ""},
                               {"", ""},
                               {"..", ""},
                               {"x\ny.json", ".json"},
                               {"a\\b.png", ".png"},
                               {std::string(200, 'n') + ".jpg", ".jpg"},
                               {"../../etc/passwd", ""},
                               {"x.j/pg", ""}};
  for (const auto& c : hostile) {
    std::string safe = loadsave::safeFileName(c.name);
    // The same name must map to the same result each time, or a load could not find what a save
    // wrote.
    EXPECT_EQ(safe, loadsave::safeFileName(c.name)) << "deterministic";
    EXPECT_EQ(safe.rfind("safe-", 0), 0u) << c.name;
    // Replaced names pass through unchanged, so applying the function twice still leads to the
    // same file.
    EXPECT_EQ(safe, loadsave::safeFileName(safe)) << "a safe name is plain";
    // "safe-" is 5 characters, then come 16 more and the extension: "a/b" gives 21, "../x.jpg"
    // gives 25. The extension therefore starts at index 21.
    EXPECT_EQ(safe.size(), 5 + 16 + c.ext.size()) << c.name;
    EXPECT_EQ(safe.substr(21), c.ext) << c.name;
  }
  // Both keep ".jpg" and the same prefix, so the 16 characters between must tell them apart.
  EXPECT_NE(loadsave::safeFileName("../a.jpg"), loadsave::safeFileName("../b.jpg"));
  // A length of 128 still counts as plain, while the 204 characters in the list above do not.
  EXPECT_EQ(loadsave::safeFileName(std::string(128, 'n')), std::string(128, 'n'));
}

TEST_F(LoadSave, HostileNamesStayInTheirDirectory) {
  EXPECT_TRUE(saveTable({{"read", 1}}, "../escape.json", loadsave::TemporaryDirectory));
  // This is where the name would lead if it were joined to the directory as given.
  EXPECT_FALSE(fs::exists(fs::path(h.dirs().temporary).parent_path() / "escape.json"));
  // Saving, checking and loading all replace the name in the same way, so callers may keep using
  // the original one.
  EXPECT_TRUE(loadsave::fileExists("../escape.json", loadsave::TemporaryDirectory));
  EXPECT_EQ(loadTable("../escape.json", loadsave::TemporaryDirectory), Json({{"read", 1}}));
  EXPECT_EQ(
      fs::path(loadsave::pathFor("../escape.json", loadsave::TemporaryDirectory)).parent_path(),
      fs::path(h.dirs().temporary));
}

TEST_F(LoadSave, LoadJsonOffline) {
  h.prober().online = false;
  // Switched on beforehand, so that finding it off later proves the offline path turns it off.
  h.runtime().setActivityIndicator(true);
  int calls = 0;
  // Here the probe answers within the call, so the result is already false. With probes off the
  // thread the call returns true before the answer is known.
  EXPECT_FALSE(loadsave::loadJSON(service::standingUrl(), [&](const HttpResponse&) { ++calls; }));
  h.advance(500);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(h.runtime().activityIndicator());
  EXPECT_TRUE(h.http().requests().empty());
  auto alerts = logged("alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["title"], "ERROR");
  EXPECT_EQ(alerts[0]["message"], "Error de Conexion. Verifique que tenga acceso al Internet.");
  EXPECT_EQ(alerts[0]["buttons"], Json::array({"OK"}));
}

TEST_F(LoadSave, OfflineAlertInEnglish) {
  h.prober().online = false;
  globals().lang = "en";
  // An empty listener is enough, as the offline path does not call it.
  loadsave::loadJSON(service::standingUrl(), {});
  EXPECT_EQ(alertMessages(), std::vector<std::string>{
                                 "Connection error. Verify that you have access to the Internet."});
}

TEST_F(LoadSave, LoadJsonOnlineCallsTheListenerOnce) {
  h.http().route("standingV2_json.asp", R"({"grupos":[]})");
  std::vector<HttpResponse> events;
  EXPECT_TRUE(loadsave::loadJSON(service::standingUrl(),
                                 [&](const HttpResponse& e) { events.push_back(e); }));
  // One probe goes ahead of each request; the response comes only once time advances.
  EXPECT_EQ(h.prober().probes, 1);
  h.advance(200);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].isError);
  EXPECT_EQ(events[0].response, R"({"grupos":[]})");
  EXPECT_EQ(h.http().requests(),
            std::vector<std::string>{"http://league.test/app_krv4/standingV2_json.asp"});
}

// A probe that waits until the test lets it answer, with the answers given in turn, and notes the
// threads it ran on.
class GatedProber : public Prober {
 public:
  explicit GatedProber(std::vector<bool> answers) : answers_(std::move(answers)) {}
  bool probe(std::string& errorText) override {
    std::unique_lock lock(mutex_);
    // Noted before the wait, so calls() also counts a probe that is still held. The count doubles
    // as the turn: the nth call takes answer n - 1. This relies on probes running one at a time,
    // and `at` throws when there are more calls than answers.
    threads.push_back(std::this_thread::get_id());
    // Waiting releases the mutex, so the test can call calls() and open() meanwhile. Once opened,
    // later probes pass straight through.
    open_.wait(lock, [this] { return opened_; });
    bool online = answers_.at(threads.size() - 1);
    if (!online) errorText = "Network is unreachable";
    return online;
  }
  void open() {
    std::lock_guard lock(mutex_);
    opened_ = true;
    open_.notify_all();
  }
  std::size_t calls() {
    std::lock_guard lock(mutex_);
    return threads.size();
  }
  // Read without the lock, so only once all probes have answered.
  std::vector<std::thread::id> threads;

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool opened_ = false;
  std::vector<bool> answers_;
};

TEST_F(LoadSave, ProbesOffTheEventThreadAnswerInTurnWhileFramesGoOn) {
  // One answer for each fetch below, in order: "standing" online, "offline" not, "leaders" online,
  // "left" not.
  auto prober = std::make_shared<GatedProber>(std::vector<bool>{true, false, true, false});
  h.runtime().services().prober = prober;
  h.runtime().probes().setOffThread(true);
  h.http().route("standingV2_json.asp", R"({"grupos":[]})");
  h.http().route("leaders", R"([])");
  std::vector<std::string> heard;
  auto listener = [&](const char* name) {
    // The inner listener runs long after this call, so it copies the name and refers only to
    // `heard`, which lives as long as the test.
    return [&heard, name](const HttpResponse&) { heard.push_back(name); };
  };
  bool offline = false;
  EXPECT_TRUE(loadsave::loadJSON(service::standingUrl(), listener("standing")));
  EXPECT_TRUE(loadsave::loadJSON(service::standingUrl(), listener("offline"),
                                 {.offline = [&] { offline = true; }}));
  EXPECT_TRUE(loadsave::loadJSON(service::leadersUrl(), listener("leaders")));
  // Left before its probe answered: nothing is asked and no alert shows.
  EXPECT_TRUE(loadsave::loadJSON(service::leadersUrl(), listener("left"),
                                 {.wanted = [] { return false; }}));
  // Frames go on while the first probe waits; the others wait their turn.
  for (int i = 0; i < 2000 && prober->calls() == 0; ++i) {
    // The probe's thread runs in real time, which frames do not advance, hence a real sleep. The
    // 2000 rounds keep a stuck probe from hanging the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.frames(1);
  }
  // More frames give a second probe the chance to start too early; the count must stay at one.
  h.frames(10);
  EXPECT_EQ(prober->calls(), 1u);
  EXPECT_TRUE(h.http().requests().empty());
  EXPECT_TRUE(logged("alert").empty());
  prober->open();
  // Four calls mean only that the last probe has begun. Its answer still has to be delivered by a
  // frame, so pending() must reach zero too.
  for (int i = 0; i < 2000 && (prober->calls() < 4 || h.runtime().probes().pending() > 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.frames(1);
  }
  h.advance(200);
  EXPECT_EQ(heard, (std::vector<std::string>{"standing", "leaders"}));
  EXPECT_TRUE(offline);
  // Two probes answered false, but the fetch that was no longer wanted stays silent, which leaves
  // one alert.
  EXPECT_EQ(alertMessages().size(), 1u);
  EXPECT_EQ(h.http().requests().size(), 2u);
  // The alert of the second fetch comes between the requests of the first and the third.
  std::vector<std::string> order;
  for (const auto& e : h.runtime().logEntries())
    if (e.kind == "request" || (e.kind == "alert" && e.data.contains("message")))
      order.push_back(e.kind);
  EXPECT_EQ(order, (std::vector<std::string>{"request", "alert", "request"}));
  // The test's own thread runs the frames, so no probe may have run on it.
  for (auto id : prober->threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(LoadSave, LoadJsonReportsAFailedRequest) {
  int calls = 0;
  bool isError = false;
  // No route is set for this address, so the request fails. Unlike the offline case, the listener
  // is called, with isError set.
  loadsave::loadJSON(service::leadersUrl(),
                     [&](const HttpResponse& e) { ++calls, isError = e.isError; });
  h.advance(100);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(isError);
}

TEST_F(LoadSave, WithoutAServiceEveryFetchIsOffline) {
  service::configure("", "");
  int calls = 0;
  EXPECT_FALSE(loadsave::loadJSON(service::standingUrl(), [&](const HttpResponse&) { ++calls; }));
  h.advance(100);
  EXPECT_EQ(calls, 0);
  // The fetch is refused before the prober is asked, yet the user still gets the connection alert.
  EXPECT_EQ(h.prober().probes, 0);
  EXPECT_EQ(alertMessages().size(), 1u);
}

}  // namespace
}  // namespace korva::testing
