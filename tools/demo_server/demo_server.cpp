#include "demo_server.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "directives.h"
#include "placeholders.h"
#include "routing.h"

namespace korva::demo {

namespace fs = std::filesystem;

struct DemoServer::Impl {
  DemoServerOptions options;
  fs::path root;
  std::optional<std::chrono::sys_days> fixedToday;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;

  mutable std::mutex logMutex;
  std::vector<std::string> log;
  std::ofstream logFile;

  void record(const httplib::Request& req, const httplib::Response& res) {
    std::string line = req.method + " " + req.target + " " + std::to_string(res.status);
    std::lock_guard lock(logMutex);
    if (logFile.is_open()) logFile << line << '\n' << std::flush;
    log.push_back(std::move(line));
  }

  void serve(const httplib::Request& req, httplib::Response& res) const {
    const Resolution resolution = resolveTarget(root, req.target);
    if (resolution.status != 200) return fail(res, resolution.status);
    std::ifstream in(resolution.file, std::ios::binary);
    if (!in) return fail(res, 404);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (isDocument(resolution.file)) {
      const FillContext context{baseUrl(), fixedToday ? *fixedToday : localToday()};
      body = fillPlaceholders(body, context);
      if (resolution.file.extension() == ".json") body = expandDirectives(body, context.today);
    }
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(body, contentTypeFor(resolution.file));
  }

  static void fail(httplib::Response& res, int status) {
    res.status = status;
    res.set_content(status == 400 ? "peticion no valida\n" : "no encontrado\n",
                    "text/plain; charset=utf-8");
  }

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
};

DemoServer::DemoServer(DemoServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

DemoServer::~DemoServer() {
  stop();
}

bool DemoServer::start() {
  Impl& d = *impl_;
  if (d.server) return true;
  std::error_code error;
  if (d.options.root.empty() || !fs::is_directory(d.options.root, error)) return false;
  d.root = fs::path(d.options.root);
  d.fixedToday.reset();
  if (!d.options.today.empty()) {
    d.fixedToday = parseIsoDate(d.options.today);
    if (!d.fixedToday) return false;
  }
  if (!d.options.logFile.empty()) {
    d.logFile.open(d.options.logFile, std::ios::app);
    if (!d.logFile.is_open()) return false;
  }

  auto server = std::make_unique<httplib::Server>();
  // The library's default also sets SO_REUSEPORT, which would let a second server share a busy
  // port; address reuse alone keeps quick restarts and makes a busy port fail to bind.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server->set_logger(
      [&d](const httplib::Request& req, const httplib::Response& res) { d.record(req, res); });
  server->Get(".*",
              [&d](const httplib::Request& req, httplib::Response& res) { d.serve(req, res); });
  int bound = -1;
  if (d.options.port == 0) {
    bound = server->bind_to_any_port("127.0.0.1");
  } else if (server->bind_to_port("127.0.0.1", d.options.port)) {
    bound = d.options.port;
  }
  if (bound <= 0) {
    d.logFile.close();
    return false;
  }
  d.port = bound;
  d.server = std::move(server);
  d.thread = std::thread([srv = d.server.get()] { srv->listen_after_bind(); });
  // Bound sockets already queue connections; waiting for the accept loop makes stop() exact.
  for (int i = 0; i < 2000 && !d.server->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void DemoServer::stop() {
  Impl& d = *impl_;
  if (!d.server) return;
  d.server->stop();
  if (d.thread.joinable()) d.thread.join();
  d.server.reset();
  d.port = 0;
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
  return impl_->log;
}

}  // namespace korva::demo
