// Where the app keeps its files on the desktop. By the XDG base directories: documents in
// $XDG_DATA_HOME/korva, caches in $XDG_CACHE_HOME/korva, temporary files in
// $XDG_RUNTIME_DIR/korva (else /tmp/korva-<uid>); with a data directory given, all three
// (documents/, caches/, tmp/) below it.
#pragma once

#include <string>

#include "platform/services.h"

namespace korva::desktop {

// Resolves the directories and creates them (mode 0700). Throws std::runtime_error when one
// cannot be created or the temporary directory is not a private directory of this user.
Directories desktopDirectories(const std::string& dataDir, const std::string& resourceDir);

}  // namespace korva::desktop
