#include "backend/net/curl_http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/durable_file.h"
#include "platform/json_read.h"
#include "platform/runtime.h"

namespace korva {

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Trims surrounding whitespace and percent-encodes the bytes an address may not carry raw
// (spaces, controls, non-ASCII), as a browser does with a typed address. Query values are
// put in by callers as they are, so a space in one must not make the address unusable.
std::string normalizeUrl(const std::string& raw) {
  static const char hex[] = "0123456789ABCDEF";
  std::size_t begin = raw.find_first_not_of(" \t\r\n");
  std::size_t end = raw.find_last_not_of(" \t\r\n");
  std::string out;
  if (begin == std::string::npos) return out;
  for (std::size_t i = begin; i <= end; ++i) {
    auto c = static_cast<unsigned char>(raw[i]);
    if (c <= 0x20 || c >= 0x7f) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Returns the address to hand to curl when it is an absolute http or https address;
// otherwise an empty string, with `error` saying why.
std::string checkedUrl(const std::string& raw, std::string& error) {
  std::string url = normalizeUrl(raw);
  CURLU* parsed = curl_url();
  if (parsed == nullptr) {
    error = "out of memory";
    return {};
  }
  std::string result;
  CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) {
    error = std::string("invalid address: ") + curl_url_strerror(rc);
  } else {
    char* scheme = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    if (scheme != nullptr && (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0))
      result = url;
    else
      error = std::string("unsupported address scheme: ") + (scheme != nullptr ? scheme : "");
    curl_free(scheme);
  }
  curl_url_cleanup(parsed);
  return result;
}

HttpResponse errorResponse(std::string text) {
  HttpResponse r;
  r.isError = true;
  r.errorText = std::move(text);
  return r;
}

}  // namespace

struct CurlHttpClient::Worker {
  struct Request {
    std::uint64_t id;
    std::string url;
    std::string destPath;
    bool isDownload;
    bool decode;  // a JSON document: decoded before it is delivered
  };
  // A finished download's whole body waits under `tmpPath` until `poll` moves it to its
  // destination on the event thread, just before the callback runs: the file appears exactly
  // when the app is told, never while the event thread is still busy elsewhere.
  struct Completion {
    std::uint64_t id = 0;
    HttpResponse response;
    std::string tmpPath, destPath;
  };
  // One running transfer; the temporary file of a download is removed unless it was renamed.
  struct Transfer {
    std::uint64_t id = 0;
    bool isDownload = false;
    bool decode = false;
    std::string destPath, tmpPath;
    int fd = -1;
    std::string body;
    std::size_t received = 0, maxBody = 0;
    bool tooBig = false;
    int writeErrno = 0;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Transfer() {
      if (fd >= 0) ::close(fd);
      if (!tmpPath.empty()) ::unlink(tmpPath.c_str());
    }
  };

  explicit Worker(Options opts) : options(std::move(opts)) {
    initCurlOnce();
    multi = curl_multi_init();
    if (multi == nullptr) throw std::runtime_error("curl_multi_init failed");
    thread = std::thread([this] { run(); });
    decoder = std::thread([this] { decodeLoop(); });
  }

  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mu);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    decodable.notify_all();
    thread.join();
    decoder.join();
    curl_multi_cleanup(multi);
    for (const Completion& c : done)
      if (!c.tmpPath.empty()) ::unlink(c.tmpPath.c_str());  // never delivered
  }

  // ---- event thread ----

  void submit(Request request) {
    {
      std::lock_guard<std::mutex> lock(mu);
      incoming.push_back(std::move(request));
      ++inFlight;
    }
    curl_multi_wakeup(multi);
  }

  // A request refused before any transfer: it completes at once, in turn with the others.
  void completeNow(std::uint64_t id, std::string error) {
    std::lock_guard<std::mutex> lock(mu);
    done.push_back({id, errorResponse(std::move(error))});
  }

  std::size_t readyCount() {
    std::lock_guard<std::mutex> lock(mu);
    return done.size();
  }

  // The first completion of a request below `below`; the others keep their places.
  bool takeCompletion(Completion& out, std::uint64_t below) {
    std::lock_guard<std::mutex> lock(mu);
    auto it = std::find_if(done.begin(), done.end(),
                           [below](const Completion& c) { return c.id < below; });
    if (it == done.end()) return false;
    out = std::move(*it);
    done.erase(it);
    return true;
  }

  void waitIdle(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mu);
    idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return inFlight == 0; });
  }

  // ---- worker thread ----

  void run() {
    for (;;) {
      std::deque<Request> fresh;
      {
        std::lock_guard<std::mutex> lock(mu);
        if (stopping) break;
        fresh.swap(incoming);
      }
      for (Request& r : fresh) start(r);
      int stillRunning = 0;
      curl_multi_perform(multi, &stillRunning);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    cancelAll();
  }

  // ---- decoder thread: JSON documents are parsed here, so that neither the event thread nor
  // the transfers wait on a large one ----

  void decodeLoop() {
    for (;;) {
      Completion c;
      std::deque<std::string> folders;
      {
        std::unique_lock<std::mutex> lock(mu);
        decodable.wait(lock, [this] { return stopping || !toDecode.empty() || !toSync.empty(); });
        folders.swap(toSync);
        if (stopping || toDecode.empty()) {
          lock.unlock();
          syncFolders(folders);
          if (stopping) return;
          continue;
        }
        c = std::move(toDecode.front());
        toDecode.pop_front();
      }
      syncFolders(folders);
      c.response.json = std::make_shared<Json>(parseJson(c.response.response));
      publish(std::move(c));
    }
  }

  // The folders of files moved into place: flushed here, off the event thread.
  static void syncFolders(const std::deque<std::string>& files) {
    std::string error;
    for (const std::string& f : files) syncFolderOf(f, error);
  }

  // ---- event thread ----

  void syncFolderLater(std::string file) {
    {
      std::lock_guard<std::mutex> lock(mu);
      toSync.push_back(std::move(file));
    }
    decodable.notify_one();
  }

  void publishDecoded(Completion c) {
    {
      std::lock_guard<std::mutex> lock(mu);
      toDecode.push_back(std::move(c));
    }
    decodable.notify_one();
  }

  void publish(Completion c) {
    {
      std::lock_guard<std::mutex> lock(mu);
      done.push_back(std::move(c));
      --inFlight;
    }
    idle.notify_all();
  }

  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t len = size * count;
    if (t->received + len > t->maxBody) {
      t->tooBig = true;
      return 0;  // aborts the transfer
    }
    t->received += len;
    if (!t->isDownload) {
      t->body.append(data, len);
      return len;
    }
    for (std::size_t off = 0; off < len;) {
      ssize_t n = ::write(t->fd, data + off, len - off);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        t->writeErrno = n < 0 ? errno : EIO;
        return 0;
      }
      off += static_cast<std::size_t>(n);
    }
    return len;
  }

  // Creates the download's temporary file next to destPath under a fresh name.
  static int openTemp(Transfer& t) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::string path = temporaryPathFor(t.destPath);
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) t.tmpPath = std::move(path);
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
  }

  void start(Request& r) {
    auto t = std::make_unique<Transfer>();
    t->id = r.id;
    t->isDownload = r.isDownload;
    t->decode = r.decode;
    t->destPath = std::move(r.destPath);
    t->maxBody = options.maxBodyBytes;
    if (t->isDownload && (t->fd = openTemp(*t)) < 0) {
      std::string reason = std::strerror(errno);
      publish({r.id, errorResponse("cannot create a file next to " + t->destPath + ": " + reason)});
      return;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
      t.reset();  // the temporary file goes before the caller hears of the failure
      publish({r.id, errorResponse("curl_easy_init failed")});
      return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errbuf);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      t.reset();
      publish({r.id, errorResponse("curl_multi_add_handle failed")});
      return;
    }
    running.emplace(easy, std::move(t));
  }

  std::string transferError(const Transfer& t, CURLcode result) const {
    if (t.tooBig || result == CURLE_FILESIZE_EXCEEDED)
      return "response body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    if (t.writeErrno != 0) return "cannot write " + t.tmpPath + ": " + std::strerror(t.writeErrno);
    if (t.errbuf[0] != '\0') return t.errbuf;
    return curl_easy_strerror(result);
  }

  // Flushes and closes a download's temporary file; a whole body is handed on with the
  // completion (`poll` moves it into place, and the folder is flushed after the rename, so that
  // the file stays after a power loss), any other is removed with the transfer.
  static void settleFile(Transfer& t, Completion& c) {
    HttpResponse& r = c.response;
    std::string syncError;
    if (!r.isError && !syncFile(t.fd, syncError)) {
      r.isError = true;
      r.errorText = "cannot write " + t.tmpPath + ": " + syncError;
    }
    int rc = ::close(t.fd);
    int closeErrno = errno;
    t.fd = -1;
    if (!r.isError && rc != 0) {
      r.isError = true;
      r.errorText = "cannot write " + t.tmpPath + ": " + std::strerror(closeErrno);
    }
    if (r.isError) return;  // the destructor removes the temporary file
    c.tmpPath = std::move(t.tmpPath);
    c.destPath = t.destPath;
    t.tmpPath.clear();
  }

  void finish(CURL* easy, CURLcode result) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    curl_multi_remove_handle(multi, easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    Completion c;
    c.id = t->id;
    HttpResponse& r = c.response;
    r.status = static_cast<int>(status);
    if (result != CURLE_OK) {
      r.isError = true;
      r.errorText = transferError(*t, result);
    } else if (status < 200 || status > 299) {
      r.isError = true;
      r.errorText = "HTTP status " + std::to_string(status);
    }
    if (t->isDownload)
      settleFile(*t, c);
    else if (result == CURLE_OK)
      r.response = std::move(t->body);
    const bool decode = t->decode && !r.isError;
    t.reset();  // removes a temporary file left over before the caller can look
    if (decode)
      publishDecoded(std::move(c));
    else
      publish(std::move(c));
  }

  void cancelAll() {
    for (auto& [easy, transfer] : running) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    running.clear();
  }

  Options options;
  CURLM* multi = nullptr;
  std::mutex mu;
  std::condition_variable idle;
  std::condition_variable decodable;  // toDecode has work, or stopping
  std::deque<Request> incoming;       // guarded by mu
  std::deque<Completion> done;        // guarded by mu
  std::deque<Completion> toDecode;    // finished documents to parse; guarded by mu
  std::deque<std::string> toSync;     // files moved into place whose folder to flush; by mu
  std::size_t inFlight = 0;           // submitted and not yet finished; guarded by mu
  bool stopping = false;              // guarded by mu
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;  // worker thread only
  std::thread thread;  // last: start once everything above exists
  std::thread decoder;
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options)
    : worker_(std::make_unique<Worker>(std::move(options))) {}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::get(const std::string& url, HttpCallback done) {
  submit(url, nullptr, std::move(done), false);
}

void CurlHttpClient::getJson(const std::string& url, HttpCallback done) {
  submit(url, nullptr, std::move(done), true);
}

void CurlHttpClient::download(const std::string& url, const std::string& destPath,
                              HttpCallback done) {
  submit(url, &destPath, std::move(done), false);
}

void CurlHttpClient::submit(const std::string& url, const std::string* destPath, HttpCallback done,
                            bool decode) {
  std::uint64_t id = nextId_++;
  callbacks_.emplace(id, std::move(done));
  std::string error;
  std::string checked = checkedUrl(url, error);
  if (checked.empty()) {
    worker_->completeNow(id, std::move(error));
  } else if (destPath != nullptr && destPath->empty()) {
    worker_->completeNow(id, "no destination path");
  } else if (destPath != nullptr) {
    // The same file from the same address, asked again while it is on its way (a list that
    // shows one picture in many rows): no second transfer, no second replacement of the file.
    std::string key = checked + '\n' + *destPath;
    auto [running, added] = downloading_.try_emplace(key, id);
    if (!added) {
      shared_[running->second].joined.push_back(id);
      return;
    }
    shared_[id].key = std::move(key);
    worker_->submit({id, std::move(checked), *destPath, true, decode});
  } else {
    worker_->submit({id, std::move(checked), std::string(), false, decode});
  }
}

void CurlHttpClient::poll() {
  // Only what has arrived by now: a callback that starts a request refused at once must not
  // keep this loop going.
  std::size_t count = worker_->readyCount();
  Worker::Completion c;
  while (count-- > 0 && worker_->takeCompletion(c, deliverBelow_)) {
    // The requests that hear of this completion: its own and those that joined its download.
    std::vector<std::uint64_t> ids{c.id};
    if (auto s = shared_.find(c.id); s != shared_.end()) {
      downloading_.erase(s->second.key);
      ids.insert(ids.end(), s->second.joined.begin(), s->second.joined.end());
      shared_.erase(s);
    }
    std::vector<HttpCallback> callbacks;
    for (std::uint64_t id : ids) {
      auto it = callbacks_.find(id);
      if (it == callbacks_.end()) continue;
      callbacks.push_back(std::move(it->second));
      callbacks_.erase(it);
    }
    if (!c.tmpPath.empty()) {
      // A whole download goes into place now, on the event thread.
      HttpResponse& r = c.response;
      if (callbacks.empty() || ::rename(c.tmpPath.c_str(), c.destPath.c_str()) != 0) {
        int renameErrno = errno;
        ::unlink(c.tmpPath.c_str());
        r.isError = true;
        r.errorText = "cannot rename into " + c.destPath + ": " + std::strerror(renameErrno);
      } else {
        r.filePath = c.destPath;
        worker_->syncFolderLater(c.destPath);
      }
    }
    if (callbacks.size() > 1 && hasRuntime()) {
      // Every caller of a shared download (a picture of many rows) is told in turn as sliced
      // work: in a window a long list's callers spread over frames.
      rt().slicedWork().start([response = c.response, callbacks = std::move(callbacks)] {
        for (const HttpCallback& callback : callbacks) {
          if (callback) callback(response);
          SlicedWork::mayPause();
        }
      });
      continue;
    }
    for (HttpCallback& callback : callbacks)
      if (callback) callback(c.response);
  }
}

std::size_t CurlHttpClient::pending() const {
  return callbacks_.size();
}

void CurlHttpClient::waitIdle(int timeoutMs) {
  worker_->waitIdle(timeoutMs);
}

}  // namespace korva
