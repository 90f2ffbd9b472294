// A burst of the app's saves and downloads, run as its own process so that a test can kill it
// at any moment: records of changing sizes saved over and over with saveTable, and pictures
// downloaded again and again into the temporary folder.
//
//   hostile_burst DATA_DIR BASE_URL SEED
//
// Prints "ready" once the first round is done, then goes on until killed (or 30 s pass).
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "app/loadsave.h"
#include "backend/headless/fakes.h"
#include "backend/net/curl_http_client.h"
#include "platform/runtime.h"

using namespace korva;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hostile_burst DATA_DIR BASE_URL SEED\n");
    return 2;
  }
  const std::string base = argv[2];
  std::mt19937 random(static_cast<unsigned>(std::stoul(argv[3])));
  Services services;
  services.http = std::make_shared<CurlHttpClient>();
  services.dirs = headless::dataDirectories(argv[1], "");
  Runtime runtime(std::move(services));

  const auto start = std::chrono::steady_clock::now();
  for (long round = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(30);
       ++round) {
    for (int k = 0; k < 4; ++k) {
      // A record states its own size, so that a reader can tell a whole one.
      std::string pad(std::uniform_int_distribution<std::size_t>(1, 200000)(random), 'a' + k);
      loadsave::saveTable({{"k", k}, {"round", round}, {"len", pad.size()}, {"pad", pad}},
                          "rec" + std::to_string(k) + ".json");
    }
    HttpClient& http = *runtime.services().http;
    for (int k = 0; k < 3 && http.pending() < 6; ++k)
      runtime.httpDownload(base + "/files/fotos/n_10" + std::to_string(k + 1) + ".jpg",
                           "pic" + std::to_string(k) + ".jpg", BaseDir::Temporary, {});
    runtime.stepFrame();
    if (round == 0) {
      http.waitIdle(5000);
      runtime.stepFrame();
      std::printf("ready\n");
      std::fflush(stdout);
    }
  }
  return 0;
}
