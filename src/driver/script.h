// The driver's script language: one command a line, blank lines and lines starting with '#'
// ignored. A script is parsed whole before it runs, so a bad line stops it before anything
// happened.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace korva::driver {

enum class CommandKind {
  Wait,         // wait MS
  Tap,          // tap X Y
  Drag,         // drag X1 Y1 X2 Y2 MS
  TapText,      // tap-text TEXT (icon glyphs may be written \uXXXX)
  Key,          // key NAME
  Notify,       // notify JSON
  WaitText,     // wait-text TEXT: frames until the text is on screen (at most 30 s)
  Push,         // push JSON: a push arriving while the app runs (the system's banner too)
  PushPreview,  // push-preview JSON: the banner only
  Offline,      // offline
  Online,       // online
  Hold,         // hold TEXT
  Release,      // release TEXT
  AlertButton,  // alert-button LABEL
  Shot,         // shot FILE.png
  Dump,         // dump FILE.json
  Quit,         // quit
  DragHold,     // drag-hold X1 Y1 X2 Y2 MS (the finger stays down)
  Lift,         // lift (the finger held by drag-hold)
};

struct Command {
  CommandKind kind = CommandKind::Quit;
  int line = 0;                 // 1-based line number in the script
  std::vector<double> numbers;  // wait: ms; tap: x y; drag, drag-hold: x1 y1 x2 y2 ms
  std::string text;             // tap-text, key, hold, release, alert-button, shot, dump
  Json event;                   // notify
};

struct ParseError {
  int line = 0;
  std::string message;
};

struct ParsedScript {
  std::vector<Command> commands;
  std::optional<ParseError> error;  // the first bad line; commands is then empty
};

ParsedScript parseScript(std::string_view source);

// Icon glyphs (the private use area U+E000..U+F8FF) as \uXXXX, everything else as it is, so
// that a text can be shown and written back in a script.
std::string escapeGlyphs(const std::string& utf8);
// \uXXXX (four hexadecimal digits, not a surrogate) as UTF-8.
std::string unescapeGlyphs(std::string_view text);

}  // namespace korva::driver
