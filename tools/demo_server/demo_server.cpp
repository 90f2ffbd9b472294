/*
 * Answers HTTP requests with files found for a root directory, filling in documents on their way
 * out. start checks the options and gives HttpServer two callbacks into Impl: serve builds the
 * answer and record logs the request. Files are read anew for each request, so edits show without
 * a restart. stop ends serving but keeps the collected log.
 */
#include "demo_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "directives.h"
#include "http_server.h"
#include "placeholders.h"
#include "routing.h"

namespace korva::demo {

namespace fs = std::filesystem;

struct DemoServer::Impl {
  DemoServerOptions options;
  fs::path root;
  std::optional<std::chrono::sys_days> fixedToday;
  std::unique_ptr<HttpServer> server;
  int port = 0;

  // Guards log and the writes to logFile, since record and requestLog may be called from different
  // threads.
  mutable std::mutex logMutex;
  std::vector<std::string> log;
  std::ofstream logFile;

  // Called before the answer is written, so a client that has its answer finds its line.
  void record(const HttpRequest& req, int status) {
    std::string line = req.method + " " + req.target + " " + std::to_string(status);
    std::lock_guard lock(logMutex);
    if (logFile.is_open()) logFile << line << '\n' << std::flush;
    log.push_back(std::move(line));
  }

  void serve(const HttpRequest& req, HttpReply& res) const {
    const Resolution resolution = resolveTarget(root, req.target);
    if (resolution.status != 200) return fail(res, resolution.status);
    std::ifstream in(resolution.file, std::ios::binary);
    if (!in) return fail(res, 404);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (isDocument(resolution.file)) {
      // The date is taken once per request, so placeholders and directives agree even around
      // midnight. Directives see text whose placeholders are already filled.
      const FillContext context{baseUrl(), fixedToday ? *fixedToday : localToday()};
      body = fillPlaceholders(body, context);
      if (resolution.file.extension() == ".json") body = expandDirectives(body, context.today);
    }
    res.status = 200;
    res.headers.emplace_back("Cache-Control", "no-store");
    res.contentType = contentTypeFor(resolution.file);
    res.body = std::move(body);
  }

  // Any status other than 400 gets the not-found text.
  static void fail(HttpReply& res, int status) {
    res.status = status;
    res.contentType = "text/plain; charset=utf-8";
    res.body = status == 400 ? "peticion no valida\n" : "no encontrado\n";
  }

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
};

DemoServer::DemoServer(DemoServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

DemoServer::~DemoServer() {
  // The callbacks hold a reference to Impl, so the server has to end before impl_ is destroyed.
  stop();
}

bool DemoServer::start() {
  Impl& d = *impl_;
  // A second call while running changes nothing and reports success.
  if (d.server) return true;
  std::error_code error;
  if (d.options.root.empty() || !fs::is_directory(d.options.root, error)) return false;
  d.root = fs::path(d.options.root);
  d.fixedToday.reset();
  if (!d.options.today.empty()) {
    d.fixedToday = parseIsoDate(d.options.today);
    // A date that cannot be parsed refuses the start instead of falling back to the current day.
    if (!d.fixedToday) return false;
  }
  if (!d.options.logFile.empty()) {
    d.logFile.open(d.options.logFile, std::ios::app);
    if (!d.logFile.is_open()) return false;
  }

  auto server = std::make_unique<HttpServer>(
      HttpLimits{}, [&d](const HttpRequest& req, HttpReply& res) { d.serve(req, res); },
      [&d](const HttpRequest& req, int status) { d.record(req, status); });
  const int bound = server->start(d.options.port);
  if (bound <= 0) {
    // Closing the log lets a later start open it again.
    d.logFile.close();
    return false;
  }
  d.port = bound;
  d.server = std::move(server);
  return true;
}

void DemoServer::stop() {
  Impl& d = *impl_;
  if (!d.server) return;
  d.server->stop();
  d.server.reset();
  d.port = 0;
  // The lock is taken only after the server has stopped, so it is not held while a last record
  // call may want it.
  std::lock_guard lock(d.logMutex);
  d.logFile.close();
}

int DemoServer::port() const {
  return impl_->port;
}

std::string DemoServer::baseUrl() const {
  return impl_->baseUrl();
}

std::vector<std::string> DemoServer::requestLog() const {
  std::lock_guard lock(impl_->logMutex);
  // Returns a copy made under the lock, so the caller can read it while requests keep arriving.
  return impl_->log;
}

}  // namespace korva::demo
