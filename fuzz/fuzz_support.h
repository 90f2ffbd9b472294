// What every harness shares: the size of the largest input, and a scratch folder of its own.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace korva::fuzz {

// Inputs up to 1 MiB reach the code (documents are capped at 8 MiB; larger inputs only slow the
// search down). Run with -max_len=1048576 so that libFuzzer makes inputs this large.
inline constexpr std::size_t kMaxInput = std::size_t{1} << 20;

// Points the temporary folder of this process (TMPDIR) at a folder of its own, removed at exit.
// The folders of earlier runs whose process is gone (a crash leaves its folder) are removed.
inline void useOwnScratchFolder(const std::string& harness) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  const std::string prefix = "korva-fuzz-" + harness + "-";
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string pid = name.substr(prefix.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    if (fs::exists("/proc/" + pid, gone)) continue;
    fs::remove_all(it->path(), gone);
  }
  static const fs::path own = base / (prefix + std::to_string(::getpid()));
  fs::create_directories(own, ec);
  ::setenv("TMPDIR", own.c_str(), 1);
  std::atexit([] {
    std::error_code e;
    std::filesystem::remove_all(own, e);
  });
}

}  // namespace korva::fuzz
