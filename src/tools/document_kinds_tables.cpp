// The documents of the lists, the team page and the settings, the push payload, and the table
// of every document kind by endpoint.
#include <functional>

#include "app/globals.h"
#include "tools/document_records.h"

namespace korva::tools {
namespace records {

namespace {

// --- live, playlist, tickets -------------------------------------------------------------------

const Record kLiveItem{"live item",
                       {withRoom(req("ma", T::Text, "group heading", "the heading is empty"),
                                 {.font = "bold",
                                  .fontSize = 18,
                                  .inset = 30,
                                  .lines = 1,
                                  .shows = "is shortened to its one-line heading"}),
                        req("img", T::Picture, "picture", "the row is empty"),
                        req("ww", T::Number, "picture width", "the row is 0 high"),
                        req("hh", T::Number, "picture height", "the row is 0 high"),
                        req("url", T::Address, "link", "a tap opens nothing"),
                        opt("nr", T::TextOrNumber, "item number", "none"),
                        opt("live", T::Text, "live flag (Y)", "no live badge"),
                        opt("days", T::Text, "not \"\" for the live badge", "no live badge")},
                       {photo("live picture")}};

// A record of the video service: its other keys are the service's own.
const Record kThumbnail = [] {
  // url is a whole address, so inPhotos is false and the file is not looked for among the photos.
  Record r{"thumbnail",
           {req("url", T::Address, "thumbnail address", "the row has no picture"),
            req("width", T::Number, "thumbnail width", "the row is 0 high"),
            req("height", T::Number, "thumbnail height", "the row is 0 high")},
           {{.file = "url",
             .width = "width",
             .height = "height",
             .what = "thumbnail",
             .inPhotos = false}}};
  // The flag belongs to this record alone. Each nested record of the video service sets it for
  // itself, or its extra keys would be reported as unknown.
  r.openKeys = true;
  return r;
}();

// A record of the video service: its other keys are the service's own.
const Record kThumbnails = [] {
  // The trailing values are given by position: no pictures, no checks, no kindKey, no variants,
  // then leftOutWithout. An entry whose default is not an object is one the app drops, so a faulty
  // medium beside it is not reported.
  Record r{"thumbnails",
           {opt("default", T::Record, "default thumbnail (only its presence counts)",
                "the entry is left out"),
            record("medium", true, kThumbnail, "thumbnail shown", "the row has no picture")},
           {},
           {},
           nullptr,
           {},
           "default"};
  r.openKeys = true;
  return r;
}();

// A record of the video service: its other keys are the service's own.
const Record kResource = [] {
  // This is the level that holds the id the tap needs; the rest of the object is ignored.
  Record r{"resource", {req("videoId", T::Text, "video id", "a tap opens no video")}};
  r.openKeys = true;
  return r;
}();

// A record of the video service: its other keys are the service's own.
const Record kSnippet = [] {
  // The title has room for three lines at the content width less 40. thumbnails is required
  // because an entry without it is dropped from the list.
  Record r{"snippet",
           {withRoom(req("title", T::Text, "video title", "the row has no title"),
                     {.font = "regular",
                      .fontSize = 15,
                      .inset = 40,
                      .lines = 3,
                      .shows = "is shortened at the end of its third line"}),
            record("resourceId", true, kResource, "the video", "a tap opens no video"),
            record("thumbnails", true, kThumbnails, "thumbnails", "the entry is left out")}};
  r.openKeys = true;
  return r;
}();

// A record of the video service: its other keys are the service's own.
const Record kPlaylistEntry = [] {
  // An entry is only a wrapper around snippet, so without that object there is no row at all.
  Record r{"playlist entry", {record("snippet", true, kSnippet, "the video", "no row")}};
  r.openKeys = true;
  return r;
}();

// The row the playlist screen makes of each entry for its builder.
const Record kVideoRow{
    "video row",
    {opt("descrip", T::Text, "the entry's title", ""),
     opt("img", T::Text, "videoId + \".jpg\"", ""),
     opt("imgURL", T::Address, "the medium thumbnail's url", ""),
     opt("ww", T::Number, "its width", ""), opt("hh", T::Number, "its height", ""),
     opt("url", T::Address, "the watch page", ""), opt("days", T::Text, "\"0\"", ""),
     opt("live", T::Text, "none: no live badge", "")}};

// A record of the video service: its other keys are the service's own.
const Record kPlaylist = [] {
  // The described path runs items, snippet, then title, resourceId and thumbnails. What the app
  // builds from it is a separate record, kVideoRow, which the playlist kind names as derived.
  Record r{"playlist document",
           {list("items", true, kPlaylistEntry, "the videos", "the list is empty")}};
  r.openKeys = true;
  return r;
}();

// The offer's text: two lines beside the arrow of a row with a link, two lines across the row
// without one.
Field offerText(double inset) {
  // The inset is taken off the content width, so the smaller value gives the longer text room: 80
  // leaves 44 more per line than 124.
  return withRoom(req("descrip", T::Text, "offer", "the row is empty"),
                  {.font = "bold",
                   .fontSize = 15,
                   .inset = inset,
                   .lines = 2,
                   .shows = "is shortened at the end of its second line"});
}

const Record kTicket = [] {
  // The shared fields describe a row with a link, where the arrow takes space, hence the inset of
  // 124.
  Record r{"ticket offer",
           {req("ioc", T::TeamCode, "team code", "the row shows a grey logo"), offerText(124),
            opt("url", T::Address, "seller's page (\"\": none)", "a tap opens nothing"),
            opt("nr", T::TextOrNumber, "offer number", "none"),
            opt("grupo", T::Text, "group (not shown)", "none")}};
  // The link itself serves as the kind. An empty url picks the one variant, and an offer with an
  // address matches none and stays with the shared fields.
  r.kindKey = "url";
  // descrip is described again with the wider room of a row that has no arrow.
  r.variants = {{{""}, {offerText(80)}}};
  return r;
}();

// --- standings, leaders, teams ----------------------------------------------------------------

const Record kStandingRow = [] {
  // The rows arrive as one flat list, and grupo is what puts each of them in its table, so it is
  // required along with the team's code and number.
  Record r{"standings row",
           {req("grupo", T::Text, "group name", "the row joins no group"),
            req("ioc", T::TeamCode, "team code", "the row shows a grey logo"),
            req("nr", T::TextOrNumber, "team number", "a tap opens no team page")}};
  // The figures share one description and accept a text or a number, so 12 and "12" both pass.
  for (const char* key : {"pos", "win", "lose", "pct", "hwin", "hlose", "vwin", "vlose"})
    r.fields.push_back(opt(key, T::TextOrNumber, "figure", "the column is empty"));
  return r;
}();

const Record kStandings = [] {
  Record r{"standings document",
           {list("standing", true, kStandingRow, "the table", "the screen is empty")},
           {banner()}};
  for (auto& f : bannerFields(true)) r.fields.push_back(f);
  // The rows sit under a key here, so the rule that they must not be empty goes on that field. The
  // teams document is itself the list and has needsRows on its kind instead.
  fieldOf(r, "standing").nonEmpty = true;
  return r;
}();

const Record kLeader = [] {
  Record r{"leader row",
           {req("grupo", T::Text, "category (P, R or A)", "the block has no heading"),
            req("ioc", T::TeamCode, "team code", "the row shows a grey logo"),
            req("name", T::Text, "player name", "the row has no name")}};
  r.fields[0].oneOf = {"P", "R", "A"};
  // An unknown category is lowered from the default error to a warning: the block loses its
  // heading but its rows still show.
  r.fields[0].unknownValue = Severity::Warning;
  for (const char* key : {"pos", "jj", "num", "pct"})
    r.fields.push_back(opt(key, T::TextOrNumber, "figure", "the column is empty"));
  return r;
}();

// The name has a single line at the content width less 124, and a longer one is cut short before
// the arrow. nr, not ioc, is what the tap uses to open the team page.
const Record kTeamListRow{"team",
                          {req("ioc", T::TeamCode, "team code", "the row shows a grey logo"),
                           withRoom(req("descrip", T::Text, "team name", "the row is empty"),
                                    {.font = "bold",
                                     .fontSize = 16,
                                     .inset = 124,
                                     .lines = 1,
                                     .shows = "is shortened before the arrow"}),
                           req("nr", T::TextOrNumber, "team number", "a tap opens no team page"),
                           opt("grupo", T::Any, "group (not shown)", "none")}};

// --- team page -----------------------------------------------------------------------------------

const Record kTeamGame = [] {
  // grupo and d are not labels but positions, counted from 1, in the document's grupo and dias
  // lists. The type cannot tell whether a position exists, so kTeam checks that against the lists.
  Record r{
      "team game",
      {req("grupo", T::Number, "group (position in grupo, from 1)", "the group has no heading"),
       opt("d", T::Number, "day (position in dias, from 1)", "no day label"),
       opt("f", T::Text, "date", "no date"), opt("t", T::Text, "start time", "no time"),
       req("v", T::TeamCode, "visitor team code", "a grey logo"),
       req("h", T::TeamCode, "home team code", "a grey logo"),
       req("vs", T::Text, "visitor points", kNoScore), req("hs", T::Text, "home points", kNoScore),
       opt("n", T::Number, "1 marks the next game", "no next game shows"),
       req("nr", T::TextOrNumber, "game number", "a tap opens no box score")}};
  return r;
}();

const Record kPlayer = [] {
  // st and the photo keys are optional: a player without st shows as active.
  Record r{"roster player",
           {opt("grupo", T::Text, "player group", "none"),
            opt("st", T::Number, "0: inactive (dimmed)", "shown as active"),
            opt("n", T::Text, "first name line", "no first line"),
            opt("a", T::Text, "second name line", "no second line"),
            opt("img", T::Picture, "photo", "no photo"),
            opt("ww", T::Number, "photo width (0: no photo)", "no photo"),
            opt("hh", T::Number, "photo height", "no photo")}};
  for (const char* key : {"num", "pos", "alt"})
    r.fields.push_back(opt(key, T::Text, "column", "the column is empty"));
  // A roster may hold players without a photo. Either an empty img or a ww of 0 says so, and
  // neither counts as a fault. The photo has a fixed size on screen, so sized is false.
  r.pictures = {{.file = "img",
                 .width = "ww",
                 .height = "hh",
                 .what = "photo",
                 .sized = false,
                 .noneWhenZeroWidth = true,
                 .noneWhenEmpty = true}};
  return r;
}();

const Record kTeamStat = [] {
  // The last row of the list is not a player but the team's own figures, so the order of the rows
  // matters to the page.
  Record r{"statistics row",
           {opt("grupo", T::Text, "block", "none"),
            req("name", T::Text, "player name", "the row has no name"),
            opt("num", T::Text, "jersey number (999: none)", "no number")}};
  for (const char* key : {"jj", "pts", "pct1", "reb", "pct2", "ast", "pct3", "pct4", "pct5"})
    r.fields.push_back(opt(key, T::TextOrNumber, "figure", "the column is empty"));
  return r;
}();

const Record kTeam = [] {
  // The key grupo has two meanings in this document: here it is the list of group headings, while
  // in each game of cal it is a position in that list. Changing the headings' order or number
  // therefore affects the games too.
  Record r{"team page document",
           {req("descrip", T::Text, "team name", "the header has no name"),
            req("name", T::Text, "name of the watermark and the news title", "no watermark"),
            opt("nick2", T::Text, "nickname watermark", "no second watermark"),
            opt("nr", T::Any, "team number (carried, not read)", "none"),
            req("ioc", T::TeamCode, "team code", "the header shows a grey logo"),
            req("color", T::Colour, "team colour", "the header has no colour"),
            opt("win", T::TextOrNumber, "wins", "no record"),
            opt("lose", T::TextOrNumber, "losses", "no record"),
            opt("coach", T::Text, "coach", "no coach"),
            list("stats", true, kTeamStat, "statistics (the last row: the team's figures)",
                 "the figures show 0"),
            list("roster", true, kPlayer, "players", "the roster is empty"),
            req("msg", T::Text, "notice above the roster (\"\": none)", "no notice"),
            opt("cmsg", T::Colour, "notice colour", "the notice has no colour"),
            list("cal", true, kTeamGame, "the team's games", "the games list is empty"),
            {.key = "grupo",
             .type = T::List,
             .required = true,
             .what = "headings of the groups",
             .wrong = "groups have no heading",
             .elements = T::Text},
            {.key = "dias",
             .type = T::List,
             .required = true,
             .what = "day labels",
             .wrong = "games have no day label",
             .elements = T::Text},
            list("news", false, relatedNewsRecord(), "the team's latest story", "no story row")},
           {banner()}};
  for (auto& f : bannerFields(true)) r.fields.push_back(f);
  // The number is that of a group the banner comes before. In the home document the same key names
  // the item the banner follows, so the two are not interchangeable.
  r.fields.push_back(opt("adsOrder", T::Number, "group the banner comes before", "no banner"));
  // A game's group and day are positions in the heading lists.
  r.checks.push_back([](const Json& d, const Report& report) {
    const Json& games = win::member(d, "cal");
    // Without a list of games there are no positions to test, and cal itself is covered by its
    // field.
    if (!games.is_array()) return;
    // A heading list that is absent or not a list counts as 0 entries, so each numeric position
    // pointing into it is reported. The count is a double so that it compares directly with a JSON
    // number.
    auto count = [&](const char* key) {
      const Json& l = win::member(d, key);
      return l.is_array() ? static_cast<double>(l.size()) : 0.0;
    };
    // i counts from 0 and goes into the path of the finding, whereas the positions being tested
    // count from 1.
    for (std::size_t i = 0; i < games.size(); ++i) {
      for (const char* key : {"grupo", "d"}) {
        const Json& v = win::member(games[i], key);
        // An absent d is allowed and simply shows no label; a value of another type is left to its
        // field.
        if (!v.is_number()) continue;
        // key is a C string, so one side is made a std::string to compare the characters; == on
        // two pointers would compare addresses. d is looked up in dias, and grupo in the list of
        // its own name.
        double n = v.get<double>(), size = count(key == std::string("d") ? "dias" : "grupo");
        // With three entries in dias, a d of 1 to 3 passes, while 0 and 4 are reported. For the
        // first game the path is cal/0/d.
        if (n < 1 || n > size)
          report(Severity::Error, "consistency", "cal/" + std::to_string(i) + "/" + key,
                 std::string(key) + " is " + jsonText(v) + " but the list " +
                     (key == std::string("d") ? "dias" : "grupo") + " has " + jsonText(Json(size)) +
                     " entries: the " + (key == std::string("d") ? "day label" : "group heading") +
                     " is empty");
      }
    }
  });
  return r;
}();

// --- settings, push -----------------------------------------------------------------------------

const Record kTopic = [] {
  // cod is written out by member name because it needs nonEmpty: an empty topic has the right
  // type, but its switch would subscribe to nothing.
  Record r{"notification topic",
           {{.key = "cod",
             .type = T::Text,
             .required = true,
             .what = "push topic",
             .wrong = "the switch subscribes nothing",
             .nonEmpty = true},
            req("nr", T::TextOrNumber, "team number", "the favourite opens no team page"),
            req("ioc", T::TeamCode, "team code", "the row shows a grey logo"),
            req("descrip", T::Text, "row name", "the row is empty"),
            req("grupo", T::Text, "heading", "the row joins no group"),
            opt("tipo", T::Text, "\"B\": no favourite star", "the row has a star"),
            opt("onoff", T::Number, "switch state (0 as served)", "the switch starts off"),
            opt("onoff2", T::Number, "star state (0 as served)", "the star starts off")}};
  // A topic without a star (the league's news, the results) names no team: a code without a
  // logo of its own shows the neutral badge there, which is what such a row wants.
  r.kindKey = "tipo";
  // B is the one kind singled out. A topic with another tipo, or with none, keeps the stricter
  // rule that ioc is a team code.
  r.variants = {{{"B"},
                 {opt("ioc", T::Text, "badge code (the neutral badge when no team has it)",
                      "the row shows the neutral badge")}}};
  return r;
}();

const Record kPushPayload = [] {
  // The two number keys are optional one by one because each platform reads its own. That at least
  // one is present is left to the check below.
  Record r{"push payload",
           {opt("type", T::Text, "event type (remote)", "the app ignores the event"),
            opt("gcm.notification.custom", T::TextOrNumber, "notification number (iOS)",
                "iOS devices read no number"),
            opt("jjparam", T::TextOrNumber, "notification number (Android)",
                "Android devices read no number")}};
  // Position 0 is type. Any other value is an error by default, since the app ignores such an
  // event.
  r.fields[0].oneOf = {"remote"};
  r.openKeys = true;  // the push services add keys of their own
  r.checks.push_back([](const Json& p, const Report& report) {
    // One of the two keys is enough. The finding concerns the payload as a whole, so its key is
    // the empty path.
    if (!p.contains("gcm.notification.custom") && !p.contains("jjparam"))
      report(Severity::Error, "push-number", "",
             "the payload names no notification number (gcm.notification.custom for iOS, "
             "jjparam for Android)");
    // Both keys are measured separately: 32 passes and 33 warns. It is a warning because the app
    // still handles the event, with the number cut.
    for (const char* key : {"gcm.notification.custom", "jjparam"})
      if (win::text(p, key).size() > 32)
        report(Severity::Warning, "push-number", key, "the app keeps only the first 32 characters");
  });
  return r;
}();

}  // namespace

// These accessors are the way to the records above, which are private to this file. The address
// each returns stays the same, which matters because collect recognises a record by its address.
const Record& liveRecord() {
  return kLiveItem;
}
const Record& playlistRecord() {
  return kPlaylist;
}
const Record& videoRowRecord() {
  return kVideoRow;
}
const Record& ticketRecord() {
  return kTicket;
}
const Record& standingsRecord() {
  return kStandings;
}
const Record& leaderRecord() {
  return kLeader;
}
const Record& teamListRecord() {
  return kTeamListRow;
}
const Record& teamRecord() {
  return kTeam;
}
const Record& settingsRecord() {
  return kTopic;
}
const Record& pushPayloadRecord() {
  return kPushPayload;
}

}  // namespace records

using namespace records;

// The table is a static inside the function, so it is built on the first call, and later calls
// return the same vector. Callers may keep pointers to its entries.
const std::vector<DocumentKind>& documentKinds() {
  // Entries are filled by position in the order of DocumentKind's members: the first flag is json,
  // the second list. HTML pages give false and no record, so no keys are described for them. The
  // teams entry writes nullptr for derived just to reach needsRows.
  static const std::vector<DocumentKind> kinds{
      {"home", "app_krv4/home_jsonV24", {"d", "n"}, "the home screen", true, false, &homeRecord()},
      {"news",
       "app_krv4/newsV6_json",
       {"filter", "lang", "r"},
       "the news screen",
       true,
       false,
       &newsRecord()},
      {"story page", "app_krv4/app_not", {"r"}, "the web page screen", false},
      {"vote answer", "app_krv4/app_vote", {"r", "v", "mod"}, "nothing (the answer is ignored)"},
      {"calendar", "app_krv4/cal23_json", {}, "the calendar", true, false, &calendarRecord()},
      {"box score", "app_krv4/box_jsonV23", {"nr"}, "the box score", true, false, &boxRecord()},
      {"live list", "app_krv4/live_json", {}, "the live screen", true, true, &liveRecord()},
      {"playlist",
       "app_krv4/playlist_json",
       {},
       "the video playlist",
       true,
       false,
       &playlistRecord(),
       &videoRowRecord()},
      {"tickets", "app_krv4/tickets_json", {}, "the tickets screen", true, true, &ticketRecord()},
      {"standings",
       "app_krv4/standingV2_json",
       {},
       "the standings",
       true,
       false,
       &standingsRecord()},
      {"leaders", "app_krv4/leaders_json", {}, "the leaders screen", true, true, &leaderRecord()},
      {"teams",
       "app_krv4/teams_json",
       {},
       "the teams list",
       true,
       true,
       &teamListRecord(),
       nullptr,
       true},
      {"team page",
       "app_krv4/team_json_2023",
       {"team"},
       "the team page",
       true,
       false,
       &teamRecord()},
      {"settings",
       "app_krv4/config_json",
       {},
       "the settings screen",
       true,
       true,
       &settingsRecord()},
      {"sister page", "app_mardo/app_html", {"lang", "nr"}, "the web page screen", false},
  };
  return kinds;
}

// Kept out of documentKinds because no endpoint serves it: the payload is sent, so its path is
// empty and it has no query keys.
const DocumentKind& pushPayloadKind() {
  static const DocumentKind kind{
      "push payload", "", {}, "the notification handler", true, false, &pushPayloadRecord()};
  return kind;
}

namespace {
// Walks a record and what it nests, adding keys to the one set. Meanings and types play no part,
// so a key used in several records appears once.
void collect(const Record& r, std::set<std::string>& keys, std::set<const Record*>& seen) {
  // insert reports whether the address was new. A record reached by a second path is skipped,
  // which saves work and would also end a cycle of records.
  if (!seen.insert(&r).second) return;
  auto fields = [&](const std::vector<Field>& list) {
    for (const Field& f : list) {
      keys.insert(f.key);
      // record is null for plain values, so the walk ends there.
      if (f.record) collect(*f.record, keys, seen);
      // The directive is not a record of its own, so its five keys are written out here and must
      // follow the form the demo server accepts. Its games bring in day, which a served calendar
      // does not have.
      if (f.calendarDirective) {
        for (const char* k : {"$calendar", "mes", "label", "date", "games"}) keys.insert(k);
        collect(calendarDirectiveGame(), keys, seen);
      }
    }
  };
  auto pictures = [&](const std::vector<Picture>& list) {
    // A picture may name keys that no field of its record lists, such as ww and hh of a feed item
    // of kind Z. All three names must be set, since a std::string cannot be made from a null
    // pointer.
    for (const Picture& p : list)
      for (const char* k : {p.file, p.width, p.height}) keys.insert(k);
  };
  fields(r.fields);
  pictures(r.pictures);
  // All variants are taken, whatever kind a real document would have, because the result describes
  // what may occur.
  for (const Variant& v : r.variants) {
    fields(v.fields);
    pictures(v.pictures);
  }
}
}  // namespace

std::string keyMeaning(const DocumentKind& kind, const std::string& key) {
  std::set<const Record*> seen;
  // The search calls itself for nested records, which a lambda held in auto cannot do by its own
  // name, hence the std::function.
  std::function<std::string(const Record&)> find = [&](const Record& r) -> std::string {
    // A record already seen either held no match, or is still being searched further up, so an
    // empty answer loses nothing.
    if (!seen.insert(&r).second) return "";
    auto fields = [&](const std::vector<Field>& list) -> std::string {
      // A record's own keys are all tried before any nested record. In the home document nr
      // therefore gives "hero story number" and not the "game number" of the games strip.
      for (const Field& f : list)
        if (key == f.key) return f.what;
      // Nested records are searched in field order, each to its full depth. For the box score,
      // name is not found in the header and comes from the player rows as "player name".
      for (const Field& f : list)
        if (f.record)
          if (std::string w = find(*f.record); !w.empty()) return w;
      return "";
    };
    if (std::string w = fields(r.fields); !w.empty()) return w;
    // Variants come last, so a meaning shared by all kinds wins over that of a single kind.
    for (const Variant& v : r.variants)
      if (std::string w = fields(v.fields); !w.empty()) return w;
    return "";
  };
  // Neither derived nor the picture keys are searched here. For the playlist, imgURL is among the
  // described keys, yet its meaning is empty.
  return kind.record ? find(*kind.record) : "";
}

// Unlike keyMeaning, this includes the derived record. One seen set serves both walks, so a record
// the two share is walked once. A kind with neither gives an empty set.
std::set<std::string> describedKeys(const DocumentKind& kind) {
  std::set<std::string> keys;
  std::set<const Record*> seen;
  if (kind.record) collect(*kind.record, keys, seen);
  if (kind.derived) collect(*kind.derived, keys, seen);
  return keys;
}

// A default-made Globals supplies the version, so the home document's check follows the app
// without a second constant to keep in step. The text is returned by value because the temporary
// is gone after this statement.
std::string appVersion() {
  return Globals{}.version;
}

}  // namespace korva::tools
