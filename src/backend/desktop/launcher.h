// Starting outside programs (browser opener, video player) without a shell: the program is
// found on PATH first, then run detached from an argument vector.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korva::desktop {

// The absolute path of an executable program on PATH; "" when there is none.
std::string findProgram(const std::string& name);

// Runs argv[0] (an absolute path) with the arguments argv[1..], detached from this process
// (its own session, standard streams on /dev/null, reaped at once). True when the program
// started; false when it could not be run.
bool spawnDetached(const std::vector<std::string>& argv);

// How the native layer starts a program; tests replace it to see the argument vector.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

}  // namespace korva::desktop
