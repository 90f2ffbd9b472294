/*
 * Renders the screens a folder's documents reach on several phone profiles, in parallel worker
 * processes, and writes an index page of the shots. galleryMain turns arguments into options for
 * runGallery, which lints the folder, plans the shots and splits them into parts, each a job file
 * for one worker. A poll loop starts the workers, counts the shots they report on their standard
 * output and reaps them. Their result files are then joined by shot id, and screens with equal
 * pictures are folded together. TextFields last names the document field behind each shortened
 * text.
 */
#include "tools/gallery.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "driver/dump.h"
#include "placeholders.h"
#include "platform/device_profiles.h"
#include "platform/json_read.h"
#include "routing.h"
#include "screens/routes.h"
#include "tools/editor_folder.h"
#include "tools/json_values.h"

extern char** environ;

namespace korva::tools {

namespace fs = std::filesystem;

// A job reaches its worker process as a JSON file, so these keys must stay in step with the ones
// jobFromJson reads; a field added to one has to be added to the other.
Json jobJson(const GalleryJob& j) {
  Json shots = Json::array();
  for (const Shot& s : j.shots) shots.push_back(shotJson(s));
  return {{"root", j.root.string()},    {"today", j.today},          {"device", j.device},
          {"scale", j.scale},           {"outDir", j.outDir},        {"prefix", j.prefix},
          {"resultFile", j.resultFile}, {"shots", std::move(shots)}, {"webEngine", j.webEngine}};
}

GalleryJob jobFromJson(const Json& j) {
  GalleryJob job;
  job.root = json::text(j, "root");
  job.today = json::text(j, "today");
  job.device = json::text(j, "device");
  job.scale = json::number(j, "scale");
  job.outDir = json::text(j, "outDir");
  job.prefix = json::text(j, "prefix");
  job.resultFile = json::text(j, "resultFile");
  // Only a real JSON boolean can switch the web engine on; a missing key or another type leaves it
  // off. In the same way, a job whose "shots" is not a list gets no shots.
  job.webEngine = json::at(j, "webEngine").is_boolean() && j["webEngine"].get<bool>();
  if (json::at(j, "shots").is_array())
    for (const Json& s : j["shots"]) job.shots.push_back(shotFromJson(s));
  return job;
}

namespace {

// One part of the plan and the process that renders it. It moves from pending to running to done
// in runGallery; pid and output mean something only after startWorker succeeds. There is no
// destructor, so the loop that sees the end of the output must also close the descriptor and wait
// for the process.
struct Worker {
  pid_t pid = -1;
  int output = -1;  // the read end of its standard output
  std::string buffer;
  GalleryJob job;
  std::string log;
};

// Starts the process with its standard output on a pipe and its error output in w.log. The parent
// closes its own write end after the spawn: while any copy stays open, reading would never reach
// the end. O_CLOEXEC keeps the pipe out of workers started later for the same reason, while the
// copy made by dup2 as descriptor 1 stays open in the child. On failure both ends are closed and
// `error` is set.
bool startWorker(const std::vector<std::string>& launcher, const std::string& exe,
                 const std::string& jobFile, Worker& w, std::string& error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return error = "cannot make a pipe", false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, w.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> argv = launcher;
  argv.insert(argv.end(), {exe, "gallery-worker", jobFile});
  // These pointers lead into the strings of argv, so argv must not change until the spawn call
  // returns; the null pointer marks the end of the list.
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // A launcher is a command name looked up in PATH, with the worker's command line as its
  // arguments; without one, exe is started by its path as it stands.
  int rc = launcher.empty()
               ? ::posix_spawn(&w.pid, exe.c_str(), &actions, nullptr, args.data(), environ)
               : ::posix_spawnp(&w.pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return error = "cannot start " + exe, false;
  }
  w.output = fds[0];
  return true;
}

// Reads what a worker wrote; counts the shots it reported. False at its end.
bool readWorker(Worker& w, int& shots) {
  char buf[4096];
  ssize_t n = ::read(w.output, buf, sizeof buf);
  if (n <= 0) return false;
  w.buffer.append(buf, static_cast<std::size_t>(n));
  std::size_t nl;
  // A read can end in the middle of a line, so only whole lines are taken and the rest waits in
  // the buffer. After "shot a\nsho" one shot is counted and "sho" stays until the next read brings
  // "t b\n".
  while ((nl = w.buffer.find('\n')) != std::string::npos) {
    if (w.buffer.rfind("shot ", 0) == 0) ++shots;
    w.buffer.erase(0, nl + 1);
  }
  return true;
}

// The files of the folder that a screen's requests reached.
std::vector<std::string> documentsOf(const fs::path& root, const Json& requests) {
  std::vector<std::string> out;
  for (const Json& r : requests) {
    std::string target = json::text(r, "path");
    if (target.rfind("/files/", 0) == 0) continue;
    // The query goes along because it can select a variant file instead of the endpoint's own
    // document.
    if (!json::text(r, "query").empty()) target += "?" + json::text(r, "query");
    demo::Resolution res = demo::resolveTarget(root, target);
    if (res.status != 200) continue;
    // Both paths are normalized and the result uses "/" separators, so it can be looked up among
    // the relative names readFolder gives, as TextFields does.
    std::string rel =
        res.file.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
    if (std::find(out.begin(), out.end(), rel) == out.end()) out.push_back(rel);
  }
  return out;
}

// The same pixels: a shot's file by its content.
std::size_t fileHash(const fs::path& file) {
  std::string bytes;
  return readText(file, bytes) ? std::hash<std::string>{}(bytes) : 0;
}

// What each text of a folder's documents is, by the meaning of its key ("player name"), for
// grouping the texts shortened on screen.
class TextFields {
 public:
  TextFields(const fs::path& root, const std::string& today) : root_(root) {
    fill_.base = "http://127.0.0.1";
    if (auto day = demo::parseIsoDate(today)) fill_.today = *day;
    std::string error;
    if (auto folder = readFolder(root, error))
      for (const FolderFile& f : folder->files) kinds_[f.relative] = f.kind;
  }

  // The field of `text` in one of `documents`; "" when none holds it.
  std::string fieldOf(const std::string& text, const std::vector<std::string>& documents) {
    for (const std::string& doc : documents) {
      const auto& texts = textsOf(doc);
      // Both sides are lowercased byte by byte, so "Miller" in a document is found for "MILLER" on
      // screen. The first document in the list that holds the text decides.
      if (auto it = texts.find(folded(text)); it != texts.end()) return it->second;
    }
    return "";
  }

 private:
  fs::path root_;
  demo::FillContext fill_;
  std::map<std::string, const DocumentKind*> kinds_;
  std::map<std::string, std::map<std::string, std::string>> texts_;

  static std::string folded(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out += static_cast<char>(std::tolower(c));
    return out;
  }

  const std::map<std::string, std::string>& textsOf(const std::string& doc) {
    // The entry is made before the document is read, so it also serves as the mark that the
    // document was tried: an unknown or unreadable one stays empty and is not read again.
    // References into a std::map survive later insertions, so returning one is fine while other
    // documents are added.
    auto [it, fresh] = texts_.try_emplace(doc);
    if (!fresh) return it->second;
    auto kind = kinds_.find(doc);
    std::string text;
    if (kind == kinds_.end() || !kind->second || !readText(root_ / doc, text)) return it->second;
    Json d = parseJson(demo::fillPlaceholders(text, fill_));
    std::map<std::string, std::string> meanings;
    // Carries the nearest object key down to each string; list items take the key of their list.
    // In {"rows": [{"name": "Ann"}]} the text "ann" gets the meaning of "name". A text that occurs
    // under several keys keeps the first one met, and `meanings` asks for each key's meaning once
    // per document.
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& v,
                                                                    const std::string& key) {
      if (v.is_object()) {
        for (const auto& [k, item] : v.items()) walk(item, k);
      } else if (v.is_array()) {
        for (const Json& item : v) walk(item, key);
      } else if (v.is_string() && !key.empty()) {
        auto [m, added] = meanings.try_emplace(key);
        if (added) {
          // "notice above the roster (\"\": none)" is grouped as "notice above the roster".
          m->second = keyMeaning(*kind->second, key);
          m->second = m->second.substr(0, m->second.find(" ("));
          if (m->second.empty()) m->second = key;
        }
        it->second.try_emplace(folded(v.get<std::string>()), m->second);
      }
    };
    walk(d, "");
    return it->second;
  }
};

}  // namespace

// Returns 2 when the options or the folder cannot be used or the output cannot be written, 1 when
// a worker failed or a shot is missing, and 0 otherwise. With status 1 the page is still written
// from the results that did arrive.
int runGallery(const GalleryOptions& o, std::ostream& out, std::ostream& err) {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  auto today = o.today.empty() ? std::optional(demo::localToday()) : demo::parseIsoDate(o.today);
  if (!today) return err << "korva gallery: --today: expected YYYY-MM-DD\n", 2;
  const std::string todayText = demo::formatDate(*today, "%Y-%m-%d");
  auto lint = lintFolder({.root = o.root, .teamList = o.teamList, .today = todayText}, error);
  if (!lint) return err << "korva gallery: " << error << '\n', 2;

  // The gallery's own files are made afresh: shots of an earlier run would linger otherwise.
  std::error_code ec;
  const fs::path work = o.out / ".work";
  fs::remove_all(o.out / "shots", ec);
  fs::remove_all(work, ec);
  ec.clear();
  fs::create_directories(work, ec);
  for (const std::string& d : o.devices) fs::create_directories(o.out / "shots" / d, ec);
  if (ec) return err << "korva gallery: cannot write " << o.out.string() << '\n', 2;

  const std::vector<Shot> plan = firstOfEachScreen(planGallery(o.root, *today), o.perScreen);
  // hardware_concurrency may return 0, hence the lower bound of 1. The parts per device are
  // rounded up from three per job: 5 jobs on 2 devices give (15 + 1) / 2 = 8 parts for each
  // device.
  int jobs =
      o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A few parts per profile keep every core busy to the end.
  int perDevice = std::max(
      1, (jobs * 3 + static_cast<int>(o.devices.size()) - 1) / static_cast<int>(o.devices.size()));
  std::vector<Worker> pending;
  for (const std::string& device : o.devices)
    for (auto& part : splitShots(plan, perDevice)) {
      Worker w;
      // The number runs on across devices, so the result, job and log files of different parts
      // never share a name in the work folder.
      std::string n = std::to_string(pending.size() + 1);
      w.job = {o.root,
               todayText,
               device,
               o.scale,
               o.out.string(),
               "shots/" + device + "/",
               (work / ("result-" + n + ".json")).string(),
               std::move(part),
               o.webEngine};
      w.log = (work / ("worker-" + n + ".log")).string();
      pending.push_back(std::move(w));
    }
  const std::string exe = o.workerExe.empty() ? "/proc/self/exe" : o.workerExe;

  // Up to `jobs` workers at once; progress as their shots come in.
  std::vector<Worker> running, done;
  int shots = 0, failed = 0;
  std::size_t next = 0;
  std::size_t reported = 0;
  // On a terminal the same line is redrawn on each round of the loop. Elsewhere a line is printed
  // only when the count of finished parts has changed; otherwise every wakeup of poll would add
  // one to a log.
  auto progress = [&] {
    if (o.terminal) {
      err << "\rgallery: " << shots << " shots, " << done.size() << "/" << pending.size()
          << " parts done " << std::flush;
    } else if (done.size() != reported) {
      reported = done.size();
      err << "gallery: " << shots << " shots, " << reported << "/" << pending.size()
          << " parts done\n";
    }
  };
  while (next < pending.size() || !running.empty()) {
    while (next < pending.size() && static_cast<int>(running.size()) < jobs) {
      Worker w = std::move(pending[next++]);
      std::string jobFile = w.job.resultFile + ".job";
      // A part that cannot be started is counted as failed and dropped, not tried again. It never
      // gets into `done`, so the progress then ends below the full number of parts.
      if (!driver::writeJsonFile(jobFile, jobJson(w.job), error) ||
          !startWorker(o.workerLauncher, exe, jobFile, w, error)) {
        err << "\nkorva gallery: " << error << '\n';
        ++failed;
        continue;
      }
      running.push_back(std::move(w));
    }
    std::vector<pollfd> fds;
    for (const Worker& w : running) fds.push_back({w.output, POLLIN, 0});
    // The loop above stops with nothing running only once every remaining part has failed to
    // start, so there is nothing left to wait for.
    if (fds.empty()) break;
    ::poll(fds.data(), fds.size(), 1000);
    // Goes backwards because a finished worker is erased from `running`: that shifts only entries
    // already handled, so fds[i] still belongs to running[i] for the lower indexes.
    for (std::size_t i = running.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // A hang-up can arrive while output is still in the pipe. The worker is taken as finished
      // only when a read returns nothing, so its last lines are counted too.
      if (readWorker(running[i], shots)) continue;
      ::close(running[i].output);
      // The wait collects the exit status and frees the process entry. Death by a signal counts as
      // a failure like a nonzero exit. The worker goes to `done` either way, so whatever results
      // it left in its file can still be used.
      int status = 0;
      ::waitpid(running[i].pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ++failed;
        err << "\nkorva gallery: a worker for " << running[i].job.device << " failed; see "
            << running[i].log << '\n';
      }
      done.push_back(std::move(running[i]));
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
    progress();
  }
  if (o.terminal) err << '\n';

  // Results by shot id, then the page in plan order.
  std::map<std::string, std::map<std::string, ShotResult>> byId;  // id -> device -> result
  std::vector<std::string> order;
  for (const Worker& w : done) {
    std::string text;
    Json results = readText(w.job.resultFile, text) ? parseJson(text) : Json();
    // A result file that is absent or holds no list adds nothing, and the other parts still make a
    // page.
    if (!results.is_array()) continue;
    for (const Json& r : results) {
      ShotResult res = resultFromJson(r);
      byId[res.id][w.job.device] = res;
    }
  }
  for (const Shot& s : plan) {
    if (byId.count(s.id)) order.push_back(s.id);
    // One planned shot can come back as several results: after "x" follow "x-p2", "x-p3" and so
    // on, and the first missing number ends the row.
    for (int k = 2; byId.count(s.id + "-p" + std::to_string(k)); ++k)
      order.push_back(s.id + "-p" + std::to_string(k));
  }
  std::vector<GalleryScreen> page;
  int taken = 0, marks = 0, missing = 0;
  TextFields fields(o.root, todayText);
  // Screens whose shots are the same pixels on every phone are shown once.
  std::map<std::vector<std::size_t>, std::size_t> seen;  // hashes by device -> page index
  for (const std::string& id : order) {
    GalleryScreen screen{id};
    for (const std::string& d : o.devices) {
      auto it = byId[id].find(d);
      // A device without a result for this id is left out of the screen and does not count as
      // missing; that count is for results that carry an error.
      if (it == byId[id].end()) continue;
      const ShotResult& r = it->second;
      screen.title = r.title;
      screen.group = r.group;
      screen.scene = r.scene;
      if (r.error.empty()) {
        ++taken;
      } else {
        ++missing;
        err << "korva gallery: no shot " << d << "/" << id << ": " << r.error << '\n';
      }
      for (const std::string& doc : documentsOf(o.root, r.requests))
        if (std::find(screen.documents.begin(), screen.documents.end(), doc) ==
            screen.documents.end())
          screen.documents.push_back(doc);
      screen.shots.emplace_back(d, r);
    }
    // The home screen read its document when the app started, before any shot; the home
    // screen's own requests while a shot went back to it are no part of another screen.
    demo::Resolution home = demo::resolveTarget(o.root, "/app_krv4/home_jsonV24.asp");
    if (home.status == 200) {
      std::string rel = home.file.lexically_normal()
                            .lexically_relative(o.root.lexically_normal())
                            .generic_string();
      auto at = std::find(screen.documents.begin(), screen.documents.end(), rel);
      if (screen.scene == screens::scene::HomeV2 && at == screen.documents.end())
        screen.documents.insert(screen.documents.begin(), rel);
      else if (screen.scene != screens::scene::HomeV2 && at != screen.documents.end())
        screen.documents.erase(at);
    }
    // One hash for each shot, in the order of the devices. A failed shot puts its error text in
    // place of its pixels, so two screens match only when every position agrees, failures
    // included.
    std::vector<std::size_t> hashes;
    for (const auto& [d, r] : screen.shots)
      hashes.push_back(r.error.empty() ? fileHash(o.out / r.png)
                                       : std::hash<std::string>{}(r.error));
    // A repeated screen only adds its title to the page entry that came first. Its shots are taken
    // out of the counts again and its picture files deleted: three equal good shots lower `taken`
    // by 3.
    if (auto same = seen.find(hashes); !hashes.empty() && same != seen.end()) {
      page[same->second].sameAs.push_back(screen.title);
      for (const auto& [d, r] : screen.shots) {
        if (r.error.empty()) {
          --taken;
          fs::remove(o.out / r.png, ec);
        } else {
          --missing;
        }
      }
      continue;
    }
    seen.emplace(hashes, page.size());
    // Runs only for screens that are kept, so the marks of folded repeats are not counted. The
    // field has to be found here, while the screen's document list is at hand, before the screen
    // moves into the page.
    for (auto& [d, r] : screen.shots) {
      marks += static_cast<int>(r.marks.size());
      for (Json& m : r.marks)
        if (m.value("kind", "") == "shortened") {
          std::string field = fields.fieldOf(m.value("text", ""), screen.documents);
          m["field"] = field.empty() ? "texts the app composes" : field;
        }
    }
    page.push_back(std::move(screen));
  }
  std::ofstream html(o.out / "index.html", std::ios::binary);
  html << galleryPage(page, *lint, o.devices, o.root.string());
  // A stream that failed to open ignores the writing and stays failed, so this one check covers
  // both opening and writing.
  if (!html)
    return err << "korva gallery: cannot write " << (o.out / "index.html").string() << '\n', 2;
  fs::remove_all(work, ec);

  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", seconds);
  out << "gallery: " << taken << " shots of " << page.size() << " screens on " << o.devices.size()
      << " phones in " << time << " s; " << marks << " marks; lint: " << lint->errors << " errors, "
      << lint->warnings << " warnings\n"
      << "gallery: " << (o.out / "index.html").string() << '\n';
  return failed > 0 || missing > 0 ? 1 : 0;
}

int galleryMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const fs::path& resourceDir) {
  static const char* usage =
      "usage: korva gallery DIR --out OUT [--today YYYY-MM-DD] [--jobs N] [--scale S]\n"
      "                     [--device ios|ios-tall|android]... [--per-screen N] [--web-engine]\n"
      "  renders every screen the documents of DIR reach, on the phone profiles, into OUT\n";
  GalleryOptions o;
  o.teamList = resourceDir / "team.json";
  // Redrawing a line makes sense only when `err` really is the process's error stream and that is
  // a terminal; a caller passing another stream gets plain lines.
  o.terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
  std::vector<std::string> devices;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i past it. The && in the conditions below calls it only
    // once the option's name has matched, so no argument is lost to a failed comparison. An option
    // that comes last without its value matches no branch and ends at the "unexpected argument"
    // message.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    std::optional<std::string> v;
    if (a == "--help") {
      out << usage;
      return 0;
    } else if (a == "--out" && (v = value())) {
      o.out = *v;
    } else if (a == "--today" && (v = value())) {
      o.today = *v;
    } else if (a == "--jobs" && (v = value())) {
      auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), o.jobs);
      if (ec != std::errc() || o.jobs < 1 || o.jobs > 64)
        return err << "korva gallery: --jobs: expected 1 to 64\n", 2;
    } else if (a == "--scale" && (v = value())) {
      auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), o.scale);
      if (ec != std::errc() || o.scale < 0.5 || o.scale > 4)
        return err << "korva gallery: --scale: expected 0.5 to 4\n", 2;
    } else if (a == "--per-screen" && (v = value())) {
      auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), o.perScreen);
      if (ec != std::errc() || o.perScreen < 1)
        return err << "korva gallery: --per-screen: expected a number above 0\n", 2;
    } else if (a == "--web-engine") {
      // Windows on the display there is: story pages as the system's web engine draws them.
      if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return err << "korva gallery: --web-engine needs a display (run under xvfb-run -a)\n", 2;
      o.webEngine = true;
    } else if (a == "--device" && (v = value())) {
      if (!deviceProfile(*v)) return err << "korva gallery: unknown device " << *v << '\n', 2;
      devices.push_back(*v);
    } else if (a.rfind("--", 0) != 0 && o.root.empty()) {
      // Only the first plain argument becomes the folder; a second one is refused as unexpected.
      o.root = a;
    } else {
      return err << "korva gallery: unexpected argument \"" << a << "\"\n" << usage, 2;
    }
  }
  if (o.root.empty() || o.out.empty()) return err << usage, 2;
  // Devices named on the command line replace the default list instead of adding to it.
  if (!devices.empty()) o.devices = devices;
  return runGallery(o, out, err);
}

}  // namespace korva::tools
