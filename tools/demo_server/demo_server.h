#pragma once
// The demo league's HTTP server: serves a folder of documents for every endpoint of the content
// service, pictures under /files/fotos/ and the sister service's pages, on 127.0.0.1. The mapping
// from a request to a file is told in routing.h, the placeholders in placeholders.h and the
// document directives in directives.h, its limits against slow or hostile clients in
// http_server.h.
#include <memory>
#include <string>
#include <vector>

namespace korva::demo {

struct DemoServerOptions {
  std::string root;     // folder of documents (the demo/ folder or an editor's own)
  int port = 0;         // 0 = any free port
  std::string logFile;  // one line per request; empty = no log file
  std::string today;    // "YYYY-MM-DD" fixes today for the date placeholders; empty = local date
};

class DemoServer {
 public:
  explicit DemoServer(DemoServerOptions options);
  ~DemoServer();  // stops
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Binds 127.0.0.1 and serves on its own thread. False when it cannot bind, when `root` is not
  // a folder, when `today` is not a date or when the log file cannot be opened.
  bool start();
  void stop();
  int port() const;             // 0 while not serving
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"
  // The lines logged so far, "METHOD TARGET STATUS" (thread-safe).
  std::vector<std::string> requestLog() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korva::demo
