// korva-demo-server --root DIR [--port N] [--log FILE] [--today YYYY-MM-DD]
// Serves the documents folder DIR on 127.0.0.1, prints its base URL and runs until SIGINT/SIGTERM.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo_server.h"

namespace {

int usage() {
  std::fprintf(
      stderr, "usage: korva-demo-server --root DIR [--port N] [--log FILE] [--today YYYY-MM-DD]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  korva::demo::DemoServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--root") {
      options.root = value;
    } else if (arg == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return usage();
      options.port = static_cast<int>(port);
    } else if (arg == "--log") {
      options.logFile = value;
    } else if (arg == "--today") {
      options.today = value;
    } else {
      return usage();
    }
  }
  if (options.root.empty()) return usage();

  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  korva::demo::DemoServer server(options);
  if (!server.start()) {
    std::fprintf(stderr,
                 "korva-demo-server: cannot serve %s on port %d (folder, date, log file or port)\n",
                 options.root.c_str(), options.port);
    return 1;
  }
  std::printf("%s\n", server.baseUrl().c_str());
  std::fflush(stdout);
  int received = 0;
  sigwait(&stopSignals, &received);
  server.stop();
  return 0;
}
