// The app's few local records as small JSON files, and the one road by which screens ask the
// content service for a document. Every file name passes safeFileName before it becomes a path.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/services.h"
#include "platform/types.h"

namespace korva::loadsave {

// The four directories a file operation may name; the documents directory is the default.
inline constexpr BaseDir DocumentsDirectory = BaseDir::Documents;
inline constexpr BaseDir CachesDirectory = BaseDir::Caches;
inline constexpr BaseDir ResourceDirectory = BaseDir::Resource;
inline constexpr BaseDir TemporaryDirectory = BaseDir::Temporary;

// A directory value outside the four: a programming error of the caller.
class InvalidLocation : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A fresh copy of the record that loadTable gives when it has no file to read.
Json defaultRecord();

// Writes the record's JSON encoding to a temporary file beside the target, flushes it to the disk
// and renames it over the target (durable_file.h), so a failed write or a kill leaves the old
// file whole; where the runtime's writer works in the background (a window) it goes there, and
// loadTable and fileExists see it at once. False when nothing could be written (the resource
// directory is read-only, or a write made at once failed).
// Throws InvalidLocation("Attempted to save a table to an invalid location").
bool saveTable(const Json& table, const std::string& fileName,
               std::optional<BaseDir> dir = std::nullopt);

// The decoded file (an array stays an array); the default record when the file is missing or
// not valid JSON. Throws InvalidLocation("Attempted to load a table from an invalid location").
Json loadTable(const std::string& fileName, std::optional<BaseDir> dir = std::nullopt);

// The path of a file of the app: the safe name of `fileName` in the directory ("" when this
// platform has no such directory). Throws InvalidLocation (with the load message) for a directory
// outside the four.
std::string pathFor(const std::string& fileName, BaseDir dir = DocumentsDirectory);
// Whether that file exists (the marker-file test).
bool fileExists(const std::string& fileName, BaseDir dir = DocumentsDirectory);

// A plain name (1 to 128 bytes, no "/" or "\", no control character, not starting with ".")
// stays as it is. Any other name becomes "safe-" and 16 hexadecimal digits of its hash, followed
// by the extension of its last component when that is plain (".jpg", ".json"): the same name
// always maps to the same file.
std::string safeFileName(const std::string& name);

using Listener = std::function<void(const HttpResponse& event)>;

// How a fetch goes beyond its address and listener.
struct FetchOptions {
  // Offline: no alert and the indicator left as it is.
  bool quiet = false;
  // Called when the probe finds no connection, after the alert and the indicator.
  std::function<void()> offline;
  // Whether the caller still wants the answer; asked when the probe answers, which in a window
  // is a few frames later. Not wanted: nothing is asked and nothing shows. Empty: always.
  std::function<bool()> wanted;
};

// Probes the connection; offline it shows the connection alert, hides the activity indicator
// and asks nothing (with `quiet`, it only tells `offline`). Otherwise it starts a GET of `url`;
// the listener is then called exactly once with the event (isError, response, and the document
// decoded off the event thread where the client does that: read it with responseJson). In a
// window the probe runs off the event thread: the GET, or the alert, comes in a later frame, in
// the order the fetches were asked. False when the probe has already found no connection.
bool loadJSON(const std::string& url, Listener listener, const FetchOptions& options);
bool loadJSON(const std::string& url, Listener listener, bool quiet = false);

}  // namespace korva::loadsave
