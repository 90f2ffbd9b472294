// The records of the document descriptions and the helpers that write them (private to the
// description module: document_kinds*.cpp).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "kit/common/values.h"
#include "tools/document_kinds.h"

namespace korva::tools::records {

using T = ValueType;

inline Field req(const char* key, ValueType type, const char* what, const char* wrong) {
  return {.key = key, .type = type, .required = true, .what = what, .wrong = wrong};
}
inline Field opt(const char* key, ValueType type, const char* what, const char* wrong) {
  return {.key = key, .type = type, .required = false, .what = what, .wrong = wrong};
}
inline Field list(const char* key, bool required, const Record& items, const char* what,
                  const char* wrong) {
  return {.key = key,
          .type = T::List,
          .required = required,
          .what = what,
          .wrong = wrong,
          .record = &items};
}
inline Field record(const char* key, bool required, const Record& r, const char* what,
                    const char* wrong) {
  return {.key = key,
          .type = T::Record,
          .required = required,
          .what = what,
          .wrong = wrong,
          .record = &r};
}
inline Field withRoom(Field f, Room room) {
  f.room = room;
  return f;
}
// The field `key` of a record being written.
inline Field& fieldOf(Record& r, const char* key) {
  for (Field& f : r.fields)
    if (std::string(f.key) == key) return f;
  throw std::logic_error(std::string("no field ") + key + " in " + r.name);
}
// A flag text: its set of values and what another value does.
inline void flagSet(Record& r, const char* key, std::vector<std::string> values) {
  fieldOf(r, key).oneOf = std::move(values);
}

inline Field when(Field f, When w) {
  f.when = w;
  return f;
}

// The picture of a row: its file under the photo base and its size in pixels.
inline Picture photo(const char* what) {
  return {.file = "img", .width = "ww", .height = "hh", .what = what};
}
// The advertisement banner of a screen, shown when `ads` is 1.
inline Picture banner() {
  return {.file = "adsImg",
          .width = "aw",
          .height = "ah",
          .what = "advertisement banner",
          .when = {"ads", "1"}};
}
inline std::vector<Field> bannerFields(bool sizesAlwaysRead) {
  return {opt("ads", T::Number, "advertisement switch (1 shows the banner)", "no banner"),
          opt("adsImg", T::Picture, "advertisement picture", "no banner picture"),
          sizesAlwaysRead ? req("aw", T::Number, "advertisement width", "the table's layout breaks")
                          : opt("aw", T::Number, "advertisement width", "no banner"),
          sizesAlwaysRead
              ? req("ah", T::Number, "advertisement height", "the table's layout breaks")
              : opt("ah", T::Number, "advertisement height", "no banner"),
          opt("aurl", T::Address, "advertisement link", "a tap on the banner opens nothing")};
}

// A game's two scores are texts; both "0" means no score yet.
inline constexpr const char* kNoScore = "the game shows no score and opens no box score";

// A title, or at least its fallback, must be there.
inline Check titleOrDescrip(const char* what) {
  return [what](const Json& r, const Report& report) {
    if (win::text(r, "title").empty() && win::text(r, "descrip").empty())
      report(Severity::Error, "missing-key", "",
             std::string(what) + " has no title (title or descrip): it shows no title");
  };
}

// Options of a poll: all empty leaves only the question; one empty of the first two leaves an
// empty box to vote for.
inline Check pollOptions(int count) {
  return [count](const Json& r, const Report& report) {
    bool any = false;
    for (int i = 1; i <= count; ++i)
      any = any || !win::text(r, ("p" + std::to_string(i)).c_str()).empty();
    if (!any) {
      report(Severity::Error, "poll-options", "",
             "the poll's options are all empty: the form shows only its question");
      return;
    }
    for (const char* key : {"p1", "p2"})
      if (win::member(r, key).is_string() && win::text(r, key).empty())
        report(Severity::Error, "poll-options", key,
               "poll option is empty: the form offers an empty box");
  };
}

inline std::vector<Field> pollCounts() {
  std::vector<Field> f;
  for (const char* key : {"v1", "v2", "v3", "v4"})
    f.push_back(req(key, T::Number, "vote count", "the results count it as 0"));
  return f;
}

// The records each document kind starts from.
const Record& homeRecord();
const Record& newsRecord();
const Record& calendarRecord();
const Record& calendarDirectiveGame();
const Record& boxRecord();
const Record& relatedNewsRecord();
const Record& liveRecord();
const Record& playlistRecord();
const Record& videoRowRecord();
const Record& ticketRecord();
const Record& standingsRecord();
const Record& leaderRecord();
const Record& teamListRecord();
const Record& teamRecord();
const Record& settingsRecord();
const Record& pushPayloadRecord();

}  // namespace korva::tools::records
