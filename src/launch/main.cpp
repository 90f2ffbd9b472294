// korva: the app in a window, or headless, optionally driven by a script.
#include <iostream>
#include <string>
#include <vector>

#include "launch/launch.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return korva::driver::korvaMain(args, std::cout, std::cerr);
}
