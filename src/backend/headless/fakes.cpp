/*
 * Replaces the network, native UI and push with scripted or recording versions, and sets up the
 * folders a run works in. An HTTP request gets its answer from the routes as soon as it is made,
 * but the answer waits in a queue until poll finds its time reached on the given clock. Callbacks
 * and push events are therefore delivered from poll, not from inside the call that caused them.
 */
#include "backend/headless/fakes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/durable_file.h"
#include "platform/json_read.h"

namespace korva::headless {

namespace fs = std::filesystem;

HttpResponse FakeHttpClient::answer(const std::string& url, double& delayMs) const {
  HttpResponse r;
  // Calling rfind with position 0 tests only the start of the address. Other schemes fail here
  // before any route is looked at, with no delay.
  bool httpScheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!httpScheme) {
    r.isError = true;
    r.errorText = "unsupported scheme";
    return r;
  }
  for (const auto& route : routes_) {
    // Routes are tried in the order they were added, so a specific one must come before a general
    // one whose text also occurs in the address.
    if (url.find(route.match) == std::string::npos) continue;
    delayMs = route.delayMs;
    if (route.fail) {
      r.isError = true;
      r.errorText = "connection failed";
      return r;
    }
    r.status = route.status;
    r.isError = route.status < 200 || route.status > 299;
    r.response = route.body;
    if (r.isError) r.errorText = "HTTP " + std::to_string(route.status);
    return r;
  }
  r.status = 404;
  r.isError = true;
  r.errorText = "HTTP 404";
  return r;
}

void FakeHttpClient::enqueue(const std::string& url, std::string destPath, HttpCallback done,
                             bool decode) {
  requests_.push_back(url);
  double delay = 0;
  HttpResponse r = answer(url, delay);
  std::future<Json> decoded;
  if (decode && !r.isError)
    decoded = std::async(std::launch::async, [body = r.response] { return parseJson(body); });
  // Due time is the clock now plus the route's delay; seq records the order of asking for requests
  // that fall due together.
  queue_.push_back({clock_() + msToTicks(delay), seq_++, std::move(r), std::move(destPath),
                    std::move(done), std::move(decoded)});
}

void FakeHttpClient::get(const std::string& url, HttpCallback done) {
  enqueue(url, "", std::move(done), false);
}

void FakeHttpClient::getJson(const std::string& url, HttpCallback done) {
  enqueue(url, "", std::move(done), true);
}

void FakeHttpClient::download(const std::string& url, const std::string& destPath,
                              HttpCallback done) {
  enqueue(url, destPath, std::move(done), false);
}

void FakeHttpClient::poll() {
  Ticks now = clock_();
  // Due entries leave the queue before any callback runs. A callback may then start new requests
  // without disturbing this loop, and even one without delay waits for the next poll.
  std::vector<Pending> due;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  // Requests made at 0 with delays of 50 and 20 complete in reverse order; with equal due times
  // the one asked for first completes first.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& p : due) {
    // get waits for the decoding thread if it is still busy, so completion depends on the clock
    // alone and not on how fast the body was parsed.
    if (p.decoded.valid()) p.response.json = std::make_shared<Json>(p.decoded.get());
    if (!p.destPath.empty()) {
      // A failed request writes nothing to the destination. Either way the body is emptied below,
      // and a download's callback finds its data through filePath.
      if (!p.response.isError) {
        std::string error;
        if (writeFileDurably(p.destPath, p.response.response, error)) {
          p.response.filePath = p.destPath;
        } else {
          p.response.isError = true;
          p.response.errorText = "cannot save the file: " + error;
        }
      }
      p.response.response.clear();
    }
    if (p.done) p.done(p.response);
  }
}

bool FakeProber::probe(std::string& errorText) {
  ++probes;
  if (!online) errorText = "Network is unreachable";
  return online;
}

bool RecordingNative::openUrl(const std::string& url) {
  opened.push_back(url);
  return true;
}

void RecordingPush::registerForPush() {
  ++registrations;
  pendingRegistration_ = true;
  askedInFrame_ = hasRuntime() ? rt().frameNumber() : 0;
}

std::optional<std::string> RecordingPush::deviceToken() {
  if (platform_ == "android" || registered_) return token_;
  return std::nullopt;
}

void RecordingPush::poll() {
  // poll runs once a frame; a registration asked for in frame N is answered in frame N + 1.
  std::vector<Json> events = std::move(queued_);
  // The events were moved to a local list, so one queued by a handler during delivery waits for
  // the next poll. The clear is needed because a moved-from vector has no guaranteed content.
  queued_.clear();
  std::uint64_t frame = hasRuntime() ? rt().frameNumber() : 0;
  if (pendingRegistration_ && frame > askedInFrame_) {
    pendingRegistration_ = false;
    registered_ = true;
    events.push_back(Json{{"type", "remoteRegistration"}});
  }
  for (auto& e : events)
    if (hasRuntime()) rt().deliverNotification(e);
}

Directories dataDirectories(const std::string& root, const std::string& resourceDir) {
  Directories d;
  d.documents = root + "/documents";
  d.caches = root + "/caches";
  d.temporary = root + "/tmp";
  d.resource = resourceDir;
  for (const auto* dir : {&d.documents, &d.caches, &d.temporary}) {
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec || !fs::is_directory(*dir)) throw std::runtime_error("cannot create the folder " + *dir);
  }
  return d;
}

TempDirs::TempDirs(const std::string& resourceDir) {
  std::string tmpl = (fs::temp_directory_path() / "korva-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a null
  // byte.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary directory");
  root_ = buf.data();
  dirs_ = dataDirectories(root_, resourceDir);
}

TempDirs::~TempDirs() {
  std::error_code ec;
  // The error_code form reports failure without a filesystem exception, which must not leave a
  // destructor.
  fs::remove_all(root_, ec);
}

}  // namespace korva::headless
