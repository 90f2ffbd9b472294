// What each kind of document of the content service holds, as the app reads it: its keys,
// their types, which are required, and what a missing or wrong value does on a fan's screen.
// This is the one description of the documents: the editors' lint takes every rule from it,
// the push sender checks payloads against it, and a test ties it to the keys the screens read.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/types.h"

namespace korva::tools {

enum class ValueType {
  Text,          // a text; a number is read as its text
  Number,        // a JSON number (the demo server's {"$number": "..."} counts as one)
  TextOrNumber,  // either
  Colour,        // "#" and six hexadecimal digits
  Address,       // an http(s) address, or "" where "" means none
  TeamCode,      // a code of the league's team list (it names the team's logo)
  Picture,       // a file name under files/fotos/ (see Picture below for its size keys)
  List,          // a JSON list of `record` (or of anything when `record` is null)
  Record,        // a JSON object described by `record`
  Any,           // carried by the service, not read
};

// Errors break a screen, warnings work but look wrong, notes work as they stand.
enum class Severity { Error, Warning, Note };

struct Record;

// A text the screen gives a fixed room: `lines` lines of `font` at `fontSize`, wrapped at the
// content width less `inset`. A longer text is cut or runs out of its row.
struct Room {
  const char* font = "regular";
  double fontSize = 14;
  double inset = 0;
  int lines = 1;
  const char* shows = "";  // what happens to a longer text
};

// Applies only when the record's `key` reads as `equals` (a text or a number's text).
struct When {
  const char* key = nullptr;
  const char* equals = nullptr;
};

struct Field {
  const char* key;
  ValueType type;
  bool required;
  const char* what;   // what the value is ("picture width")
  const char* wrong;  // what a missing or wrong value does on screen
  const Record* record = nullptr;
  ValueType elements = ValueType::Any;   // a list of plain values: their type
  std::vector<std::string> oneOf;        // the texts the app knows (none: any text)
  std::vector<std::string> leadNowhere;  // known values that the app has no content for
  Severity unknownValue = Severity::Error;
  std::optional<double> min, max;  // a number's range
  bool nonEmpty = false;           // a text that must not be ""
  std::optional<Room> room;        // texts with a fixed room on screen
  bool calendarDirective = false;  // a list the demo server may build from {"$calendar"}
  bool date = false;               // a text that reads as YYYY-MM-DD (once filled)
  When when{};                     // checked only when this holds
};

// A picture of the document: the file `file` names, shown at a width and sized from `width` and
// `height` (pixels), never from the file, so a zero or missing size leaves a 0-high slot.
struct Picture {
  const char* file;
  const char* width;
  const char* height;
  const char* what;
  const char* prefix = "";         // the app asks prefix + the file name
  bool inPhotos = true;            // false: `file` is a full address, not a name under fotos
  bool sized = true;               // false: the app shows it at a fixed size
  bool noneWhenZeroWidth = false;  // a width of 0 means "no picture" (not a fault)
  bool noneWhenEmpty = false;      // an empty file name means "no picture"
  When when{};
};

// Reports a finding of a check: `rule` names it ("update-alert"), `key` is a path below the
// record ("p1", "news/2/title", "" for the record itself); the message says what is wrong, then
// after ": " what it does on screen.
using Report = std::function<void(Severity, const char* rule, const std::string& key,
                                  const std::string& message)>;
using Check = std::function<void(const Json& record, const Report& report)>;

// Fields by the value of the record's `kindKey` (feed kinds, notification types).
struct Variant {
  std::vector<std::string> values;  // empty: every value no other variant names
  std::vector<Field> fields;
  std::vector<Picture> pictures;
  std::vector<Check> checks;
  // The request the record's `url` opens ("/app_krv4/box_jsonV23.asp?nr="), checked against
  // the folder; `what` names the document it should find.
  const char* opens = nullptr;
  const char* opensWhat = nullptr;
};

struct Record {
  const char* name;
  std::vector<Field> fields;
  std::vector<Picture> pictures;
  std::vector<Check> checks;
  const char* kindKey = nullptr;
  std::vector<Variant> variants;
  // The app leaves the record out when this key is not a record (a deleted or private video of
  // a playlist): nothing of it is checked then.
  const char* leftOutWithout = nullptr;
  // Keys beyond the described ones are expected (a document of another service): none is
  // reported as unknown.
  bool openKeys = false;
};

// A kind of document and the endpoint that serves it.
struct DocumentKind {
  const char* name;                    // "home", "team page", ...
  const char* endpoint;                // path without ".asp": "app_krv4/team_json_2023"
  std::vector<std::string> queryKeys;  // in the order the app sends them
  const char* readBy;                  // the screen that reads it
  bool json = true;                    // false: an HTML page
  bool list = false;                   // the document is a list of `record`
  const Record* record = nullptr;      // null: the app does not read the document
  // Records the app makes from the document and its builders read back (not checked: the app
  // writes them itself).
  const Record* derived = nullptr;
  // A list document that its screen shows as rows: an empty list leaves the screen blank.
  bool needsRows = false;
};

// Every document kind of the content service, by endpoint.
const std::vector<DocumentKind>& documentKinds();
// The payload of a push notification that `korva push` sends.
const DocumentKind& pushPayloadKind();

// Every key a kind describes, at any depth (record fields, variants, picture keys).
std::set<std::string> describedKeys(const DocumentKind& kind);

// What the key means in a kind's documents ("player name"), from the first field of that key at
// any depth; "" when no field of the kind has it.
std::string keyMeaning(const DocumentKind& kind, const std::string& key);

// The app version that the home document's `ver` is compared with.
std::string appVersion();

}  // namespace korva::tools
