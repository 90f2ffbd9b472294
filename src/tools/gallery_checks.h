// The visual checks of a shot, read from the dump of the screen: the tours' text checks (texts
// that leave the screen, texts that overlap a text of another row; driver/screen_texts.h) and
// the texts shortened to fit their room.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace korva::tools {

struct Mark {
  std::string kind;  // "leaves", "overlaps", "shortened"
  Bounds box;        // screen points
  std::string text;  // the text concerned
  std::string message;
};

// The marks of the current scene (and the overlays) of a dump on a screen of width × height.
std::vector<Mark> visualChecks(const Json& dump, double width, double height);

Json marksJson(const std::vector<Mark>& marks);

}  // namespace korva::tools
