// The dump: one JSON document with the state of a running app (scenes, globals, display trees,
// native UI) and the runtime's logs. The format is described in docs/dump-format.md.
#pragma once

#include <string>

#include "platform/runtime.h"

namespace korva::driver {

struct DumpContext {
  std::string baseUrl;            // request addresses under it are logged by path and query
  Json globals = Json::object();  // the app's shared state record
};

Json makeDump(Runtime& rt, const DumpContext& context);

// One object and everything below it, children front to back.
Json objectTree(const DisplayObject& obj);

// The runtime's log grouped by kind, every entry stamped with its time in ms.
Json groupedLogs(const std::deque<LogEntry>& log, const std::string& baseUrl);

// Writes the document (indented) to `file`; false with the reason when it cannot.
bool writeJsonFile(const std::string& file, const Json& doc, std::string& error);

}  // namespace korva::driver
