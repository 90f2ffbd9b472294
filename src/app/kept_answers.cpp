#include "app/kept_answers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/context.h"
#include "platform/json_read.h"
#include "platform/runtime.h"

namespace korva::kept {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "KORVA kept answer 1\n";
constexpr std::string_view kPrefix = "answer-";
constexpr std::string_view kSuffix = ".json";

std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

bool isAnswerName(const std::string& name) {
  return name.size() == kPrefix.size() + 16 + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// The line of what the file holds: {"url", "keptAt", "bytes"}; null when the head is not one.
Json headOf(std::string_view bytes, std::size_t& bodyAt) {
  if (!bytes.starts_with(kMagic)) return nullptr;
  std::size_t end = bytes.find('\n', kMagic.size());
  if (end == std::string_view::npos) return nullptr;
  Json head = parseJson(bytes.substr(kMagic.size(), end - kMagic.size()));
  if (!head.is_object() || !head.contains("url") || !head["url"].is_string() ||
      !head.contains("keptAt") || !head["keptAt"].is_number() || !head.contains("bytes") ||
      !head["bytes"].is_number_unsigned())
    return nullptr;
  bodyAt = end + 1;
  return head;
}

// Every kept answer is written by this one function, through the runtime's background writer:
// whole, under a temporary name renamed over the old one, so that a kill leaves the old file or
// the new one and never a part, and (in a window) off the event thread.
void writeAnswerFile(const std::string& path, std::string bytes) {
  rt().writer().write(path, std::move(bytes));
}

}  // namespace

double wallClockMs() {
  if (hasRuntime() && rt().device().wallClockMs) return rt().device().wallClockMs();
  using namespace std::chrono;
  return static_cast<double>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string fileNameFor(const std::string& url) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(url)));
  return std::string(kPrefix) + hex + std::string(kSuffix);
}

std::string encode(const std::string& url, std::string_view body, double keptAtMs) {
  Json head = {{"url", url}, {"keptAt", keptAtMs}, {"bytes", body.size()}};
  std::string out(kMagic);
  out += head.dump(-1, ' ', false, Json::error_handler_t::replace);
  out += '\n';
  out.append(body);
  return out;
}

std::optional<std::pair<std::string, double>> decode(std::string_view bytes,
                                                     const std::string& url) {
  std::size_t bodyAt = 0;
  Json head = headOf(bytes, bodyAt);
  if (head.is_null() || head["url"].get_ref<const std::string&>() != url) return std::nullopt;
  if (head["bytes"].get<std::uint64_t>() != bytes.size() - bodyAt) return std::nullopt;
  return std::pair{std::string(bytes.substr(bodyAt)), head["keptAt"].get<double>()};
}

Store::Store(std::string folder, std::size_t capBytes)
    : folder_(std::move(folder)), cap_(capBytes) {}

Store::~Store() = default;

void Store::scan() {
  if (scanned_) return;
  scanned_ = true;
  if (folder_.empty()) return;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!isAnswerName(name) || !it->is_regular_file(ec)) continue;
    // Only the head is read here; a file that is not whole is found out when it is read.
    std::ifstream in(it->path(), std::ios::binary);
    std::string magic, line;
    std::getline(in, magic);
    std::getline(in, line);
    std::size_t bodyAt = 0;
    Json head = headOf(magic + "\n" + line + "\n", bodyAt);
    if (head.is_null()) continue;
    Entry e{static_cast<std::size_t>(it->file_size(ec)), head["keptAt"].get<double>()};
    if (ec) continue;
    entries_[name] = e;
    total_ += e.bytes;
  }
}

void Store::forget(std::string file) {
  auto it = entries_.find(file);
  if (it == entries_.end()) return;
  total_ -= it->second.bytes;
  entries_.erase(it);
  std::error_code ec;
  fs::remove(fs::path(folder_) / file, ec);
}

void Store::dropOldestOver(const std::string& keep) {
  while (total_ > cap_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first != keep &&
          (oldest == entries_.end() || it->second.keptAtMs < oldest->second.keptAtMs))
        oldest = it;
    if (oldest == entries_.end()) break;
    forget(oldest->first);
  }
}

void Store::keep(const std::string& url, std::string_view body) {
  scan();
  if (folder_.empty()) return;
  std::string file = fileNameFor(url);
  double now = wallClockMs();
  std::string bytes = encode(url, body, now);
  if (bytes.size() > cap_) return forget(file);
  auto old = entries_.find(file);
  if (old != entries_.end()) total_ -= old->second.bytes;
  entries_[file] = {bytes.size(), now};
  total_ += bytes.size();
  writeAnswerFile((fs::path(folder_) / file).string(), std::move(bytes));
  dropOldestOver(file);
}

bool Store::has(const std::string& url) {
  scan();
  return entries_.count(fileNameFor(url)) > 0;
}

void Store::read(const std::string& url, std::function<void(std::optional<Answer>)> done) {
  scan();
  std::string file = fileNameFor(url);
  std::string path = folder_.empty() ? "" : (fs::path(folder_) / file).string();
  // A write still on its way to the disk is what the read is to see.
  std::optional<std::string> pending;
  if (!path.empty()) pending = rt().writer().pending(path);
  auto result = std::make_shared<std::future<std::optional<Answer>>>(
      std::async(std::launch::async, [path, url, pending]() -> std::optional<Answer> {
        if (path.empty()) return std::nullopt;
        auto whole = decode(pending ? *pending : readWhole(path), url);
        if (!whole) return std::nullopt;
        Json doc = parseJson(whole->first);
        if (doc.is_discarded()) return std::nullopt;
        return Answer{std::move(doc), whole->second};
      }));
  // Taken in the next frame, whatever the thread's speed, so that runs on a virtual clock are
  // repeatable; by then a small file has long been read.
  rt().timers().after(0, [result, done = std::move(done)] { done(result->get()); });
}

void Store::clear() {
  scan();
  while (!entries_.empty()) forget(entries_.begin()->first);
}

void Store::setCap(std::size_t bytes) {
  cap_ = bytes;
  scan();
  dropOldestOver("");
}

std::size_t Store::totalBytes() {
  scan();
  return total_;
}

std::size_t Store::count() {
  scan();
  return entries_.size();
}

Store& store() {
  AppContext& c = appContext();
  std::string folder = hasRuntime() ? rt().dirs().path(BaseDir::Caches) : "";
  if (!c.kept || c.kept->folder() != folder) c.kept = std::make_shared<Store>(folder);
  return *c.kept;
}

}  // namespace korva::kept
