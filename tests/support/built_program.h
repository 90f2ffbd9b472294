// Starting a program of the build from a test. Natively it runs itself; in a cross build it runs
// under the emulator the build names (KORVA_EMULATOR: its words joined by '|', "" for none), as
// ctest runs the test executables themselves.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

namespace korva::testing {

inline std::vector<std::string> emulator() {
  std::vector<std::string> words;
  const std::string all = KORVA_EMULATOR;
  std::size_t from = 0;
  while (from < all.size()) {
    std::size_t bar = all.find('|', from);
    if (bar == std::string::npos) bar = all.size();
    if (bar > from) words.push_back(all.substr(from, bar - from));
    from = bar + 1;
  }
  return words;
}

// The words that run `exe`: the emulator's, then the program.
inline std::vector<std::string> builtCommand(const std::string& exe) {
  std::vector<std::string> words = emulator();
  words.push_back(exe);
  return words;
}

// The same for a shell command line (the build's paths hold no spaces or quotes).
inline std::string builtShellCommand(const std::string& exe) {
  std::string line;
  for (const std::string& w : builtCommand(exe)) line += (line.empty() ? "" : " ") + w;
  return line;
}

// The argument list of a program of the build, made before a fork so that the child only execs
// (no allocation between fork and exec in a process with threads).
class BuiltArgs {
 public:
  BuiltArgs(const std::string& exe, const std::vector<std::string>& args)
      : words_(builtCommand(exe)) {
    words_.insert(words_.end(), args.begin(), args.end());
    for (std::string& w : words_) argv_.push_back(w.data());
    argv_.push_back(nullptr);
  }
  BuiltArgs(const BuiltArgs&) = delete;
  BuiltArgs& operator=(const BuiltArgs&) = delete;

  // In the child: replaces it with the program; returns only when that failed.
  void exec() const { ::execvp(argv_[0], argv_.data()); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
};

}  // namespace korva::testing
