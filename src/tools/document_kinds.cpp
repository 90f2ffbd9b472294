// The documents of the home feed, the news, the calendar and the box score.
#include "kit/common/values.h"
#include "screens/routes.h"
#include "tools/document_records.h"

namespace korva::tools::records {

namespace {

// --- home ------------------------------------------------------------------------------------

const Record kHomeGame = [] {
  // Points are texts, for which a plain JSON number also passes because it is read as its text,
  // while nr accepts either form outright. kHome nests this record under cal.
  Record r{
      "game of the home strip",
      {req("nr", T::TextOrNumber, "game number", "a tap opens no box score"),
       req("v", T::TeamCode, "visitor team code", "the row shows a grey logo"),
       req("h", T::TeamCode, "home team code", "the row shows a grey logo"),
       req("vs", T::Text, "visitor points", kNoScore), req("hs", T::Text, "home points", kNoScore),
       opt("f", T::Text, "date text", "the row shows no date"),
       opt("t", T::Text, "start time", "the row shows no time"),
       opt("s1", T::Text, "live flag (Y)", "the game does not show as live"),
       opt("url", T::Address, "link of a live game", "a tap on the live game opens nothing")}};
  // The empty text is listed beside Y and N, so a live flag that is present but unfilled counts as
  // a known value.
  flagSet(r, "s1", {"Y", "N", ""});
  return r;
}();

const Record kFeedItem = [] {
  // These five keys hold whatever the item's kind, and the variant picked by tipo adds its own.
  // url is typed loosely here because its meaning changes with the kind: an address for V and E, a
  // title colour for T, a share link for a standard card.
  Record r{"feed item",
           {req("tipo", T::Text, "feed kind", "the item is drawn as a standard card"),
            req("nr", T::TextOrNumber, "item number", "a tap opens no story"),
            opt("url", T::Text, "link of the item", "a tap opens nothing"),
            opt("head", T::Text, "line above the title", "no line above the title"),
            opt("descrip", T::Text, "title", "the card shows no title")}};
  // Position 0 is tipo. N is known but has no variant of its own, so it falls to card, the variant
  // without values, as does a tipo outside this list.
  r.fields[0].oneOf = {"N", "E", "V", "F", "Z", "T", "K", "P"};
  r.kindKey = "tipo";
  // Both poll kinds start from this list. Each variant takes its own copy, so what is appended to
  // picturePoll below does not reach plainPoll.
  std::vector<Field> poll{req("p1", T::Text, "first option", "the form offers an empty box"),
                          req("p2", T::Text, "second option", "the form offers an empty box")};
  for (auto& f : pollCounts()) poll.push_back(f);
  // Values, fields and pictures are given by position, so a kind without extra fields, such as
  // feature, still needs empty braces before its pictures.
  Variant pictureOnly{{"V"},
                      {req("url", T::Address, "video address", "a tap plays nothing")},
                      {photo("video picture")}};
  Variant external{{"E"},
                   {req("url", T::Address, "external link", "a tap opens nothing"),
                    opt("live", T::Text, "live flag (Y)", "no live badge")},
                   {photo("card picture")}};
  Variant feature{{"F"}, {}, {photo("feature picture")}};
  // The file asked for is the prefix joined to img0: a.jpg is fetched as w200_a.jpg. ww and hh are
  // named as its size keys, but sized is false because the app shows this picture at a fixed size.
  Variant small{
      {"Z"},
      {req("img0", T::Picture, "small picture (the app asks w200_ + img0)", "no picture")},
      {{.file = "img0",
        .width = "ww",
        .height = "hh",
        .what = "small picture",
        .prefix = "w200_",
        .sized = false}}};
  // descrip is optional for an item in general but required here, since the row is empty without
  // it. url has to be a colour in this kind, so a web address in it is wrong.
  Variant titleRow{{"T"},
                   {req("descrip", T::Text, "title of the row", "the row is empty"),
                    req("url", T::Colour, "title colour", "the title shows in no colour")}};
  // pollOptions gets the number of options the form describes: 2 here, for p1 and p2, and 4 in
  // plainPoll, which adds p3 and p4.
  Variant picturePoll{{"K"}, poll, {photo("poll picture")}, {pollOptions(2)}};
  for (const char* key : {"c1", "c2", "c3", "c4"})
    picturePoll.fields.push_back(req(key, T::Colour, "poll colour", "the poll draws in no colour"));
  // A missing st is no fault: the poll then counts as closed and shows its results.
  picturePoll.fields.push_back(opt("st", T::Text, "open flag (Y)", "the poll shows its results"));
  picturePoll.fields.push_back(opt("exp", T::Text, "note beside the vote button", "no note"));
  Variant plainPoll{{"P"}, poll, {}, {pollOptions(4)}};
  plainPoll.fields.push_back(req("descrip", T::Text, "question", "the poll asks nothing"));
  // p3 and p4 are required yet may be empty. A poll with two choices still sends both keys as "",
  // which says that the option is not offered.
  plainPoll.fields.push_back(
      req("p3", T::Text, "third option (\"\" when not offered)", "the form leaves the option out"));
  plainPoll.fields.push_back(req("p4", T::Text, "fourth option (\"\" when not offered)",
                                 "the form leaves the option out"));
  // With no values listed, this variant takes whatever kinds the others leave over. Its url must
  // be an address because it is what gets shared; the tap itself goes by nr.
  Variant card{{},
               {opt("title", T::Text, "card title", "the card shows descrip instead"),
                opt("url", T::Address, "story link (shared)", "the story cannot be shared")},
               {photo("card picture")},
               {titleOrDescrip("the card")}};
  r.variants = {pictureOnly, external, feature, small, titleRow, picturePoll, plainPoll, card};
  return r;
}();

const Record kNotification = [] {
  // What url holds depends on type: a web address, a game number, a team and so on. The shared
  // field therefore takes a text or a number, and the variants narrow it or say which request it
  // completes.
  Record r{"in-app notification",
           {req("nr", T::TextOrNumber, "notification number (its marker file)",
                "the banner shows again on every start"),
            req("title", T::Text, "first line of the banner", "the banner has no title"),
            opt("descrip", T::Text, "second line of the banner", "the banner has one line"),
            req("type", T::Text, "notification type", "opening it does nothing"),
            req("url", T::TextOrNumber, "parameter of the type", "opening it leads nowhere"),
            opt("sn", T::Text, "\"1\" shows the banner", "the banner does not show")}};
  // The known types come from the app's own list, so a type added there is accepted here without
  // an edit. Position 3 is type; a field inserted before it would move the list onto another key.
  for (auto type : screens::notificationTypes()) r.fields[3].oneOf.emplace_back(type);
  // These types are valid, but the app has nothing to open for them, so they are kept apart from
  // unknown ones.
  r.fields[3].leadNowhere = {"BLOGS", "SECTI", "BIDS1", "HERO1"};
  r.kindKey = "type";
  // In the entries with a path, url is the end of a request: BOXSC with url 512 asks for
  // /app_krv4/box_jsonV23.asp?nr=512. The paths and parameters repeat those in documentKinds, so a
  // renamed endpoint has to change in both places. The empty braces skip fields, pictures and
  // checks to reach opens.
  r.variants = {
      {{"URL01", "VID01"}, {req("url", T::Address, "address to open", "opening it does nothing")}},
      {{"BOXSC"}, {}, {}, {}, "/app_krv4/box_jsonV23.asp?nr=", "the box score of game"},
      {{"TEAMS"}, {}, {}, {}, "/app_krv4/team_json_2023.asp?team=", "the page of team"},
      {{"NEWSW"}, {}, {}, {}, "/app_krv4/app_not.asp?r=", "the story"},
      {{"HTML1"}, {}, {}, {}, "/app_mardo/app_html.asp?lang=es&nr=", "the page"}};
  return r;
}();

const Record kHome = [] {
  // The nested records have to be defined above this one, because objects at namespace scope in
  // one file are initialised in the order they are written.
  Record r{
      "home document",
      {req("ver", T::Text, "app version the feed is made for", "every fan sees the update alert"),
       opt("nm", T::Number, "card margin", "the cards keep the default margin"),
       opt("ng", T::Number, "gap between cards", "the cards keep the default gap"),
       opt("ntime", T::Number, "delay of the push registration (ms)", "the default delay"),
       opt("ext", T::Number, "0 opens game links in the browser", "links open in the sheet"),
       opt("live", T::Text, "\"Y\" colours EN VIVO red", "EN VIVO stays grey"),
       opt("hoy", T::Text, "today (YYYY-MM-DD)", "buy buttons of today's games stay"),
       opt("pcolor1", T::Colour, "vote button colour", "the vote button has no colour"),
       opt("pcolor2", T::Colour, "poll bar colour", "the result bars have no colour"),
       opt("pcolor3", T::Colour, "feature header colour", "feature headers have no colour"),
       opt("mod", T::TextOrNumber, "sent with every vote", "votes go without it"),
       opt("isAlert", T::Number, "1 shows diagnostic alerts", "no diagnostic alerts"),
       opt("animformat", T::Number, "team page header style (1 or 2)",
           "team pages show no header and no back arrow"),
       req("img", T::Picture, "hero picture", "the hero is empty"),
       req("ww", T::Number, "hero picture width", "the hero is 0 high"),
       req("hh", T::Number, "hero picture height", "the hero is 0 high"),
       req("nr", T::TextOrNumber, "hero story number", "a tap on the hero opens no story"),
       opt("surl", T::Address, "hero story link (shared)", "the story cannot be shared"),
       req("descrip", T::Text, "hero title", "the hero has no title"),
       opt("head", T::Text, "line above the hero title", "no line above the title"),
       opt("adsOrder", T::Number, "the banner follows this item (from 1)", "no banner"),
       list("cal", true, kHomeGame, "games strip", "the feed shows no games"),
       list("news", true, kFeedItem, "feed items", "the feed is empty"),
       list("anot", false, kNotification, "in-app notifications", "no banners"),
       opt("aopen", T::Text, "\"1\" opens a lone notification", "the banner shows"),
       opt("hnr", T::TextOrNumber, "number of the hero story", "HERO1 does nothing"),
       opt("aweb", T::List, "section switches", "sections open nothing")},
      {{.file = "img", .width = "ww", .height = "hh", .what = "hero picture"}, banner()}};
  // Position 12 is animformat, counting ver as 0. Inserting or removing a field before it would
  // put the 1 to 2 range on a neighbour.
  r.fields[12].min = 1;
  r.fields[12].max = 2;
  // Lookup by key does not depend on the field order. The result refers into r.fields, so it is
  // used at once and not kept across the push_back below, which may move the fields.
  fieldOf(r, "hoy").date = true;
  fieldOf(r, "ext").min = 0;
  fieldOf(r, "ext").max = 1;
  for (auto& f : bannerFields(false)) r.fields.push_back(f);
  // These findings depend on the value as a whole or on the app's version, which a field
  // description cannot express. The check captures nothing and works from the document passed to
  // it.
  r.checks.push_back([](const Json& d, const Report& report) {
    const Json& ver = win::member(d, "ver");
    // The texts are compared for equality, not by version order, so a newer ver warns just like an
    // older one. A ver that is not a JSON string raises nothing here.
    if (ver.is_string() && win::text(d, "ver") != appVersion())
      report(Severity::Warning, "update-alert", "ver",
             "ver is \"" + win::text(d, "ver") + "\", not \"" + appVersion() +
                 "\": every fan sees the update alert 5 s after the feed");
    // The value has to be a JSON number: a text "1" does not raise this warning.
    if (win::member(d, "isAlert").is_number() && win::number(d, "isAlert") == 1)
      report(Severity::Warning, "diagnostic-alerts", "isAlert",
             "isAlert is 1: every fan sees diagnostic alerts and the vote forms of closed polls");
    // A list that is there but holds nothing is an error of its own. The is_array test keeps an
    // absent or mistyped news out of this finding; the field description covers those.
    if (win::member(d, "news").is_array() && win::member(d, "news").empty())
      report(Severity::Error, "empty-list", "news",
             "the feed has no items: the home screen shows no news");
  });
  return r;
}();

// --- news --------------------------------------------------------------------------------------

const Record kNewsCard{
    "news card",
    {req("nr", T::TextOrNumber, "story number", "a tap opens no story"),
     opt("url", T::Address, "story link (shared)", "the story cannot be shared"),
     req("img", T::Picture, "card picture", "the card is empty"),
     req("ww", T::Number, "picture width", "the card is 0 high"),
     req("hh", T::Number, "picture height", "the card is 0 high"),
     opt("title", T::Text, "card title", "the card shows descrip instead"),
     opt("descrip", T::Text, "title when title is absent", "the card has no title"),
     opt("head", T::Text, "line above the title", "no line above the title")},
    {photo("card picture")},
    {titleOrDescrip("the card")}};

// id is what goes out in the filter parameter of the news request, while name and nick are labels
// for two places: the row in the panel and the bar once the category is chosen.
const Record kCategory{"news category",
                       {req("id", T::Text, "value sent as filter", "choosing it lists every story"),
                        req("name", T::Text, "label in the panel", "the row is empty"),
                        opt("nick", T::Text, "title once chosen", "the bar shows no title")}};

// Both lists are required, so a document with cards but no cats key is still incomplete.
const Record kNews{"news document",
                   {list("news", true, kNewsCard, "the cards", "the list is empty"),
                    list("cats", true, kCategory, "the categories", "the panel is empty")}};

// --- related news (box score, team page) --------------------------------------------------------

const Record kRelatedNews{
    "related story",
    {req("nr", T::TextOrNumber, "story number", "a tap opens no story"),
     opt("url", T::Address, "story link (shared)", "the story cannot be shared"),
     req("img", T::Picture, "thumbnail", "the row has no thumbnail"),
     opt("ww", T::Number, "picture width", "none: the thumbnail is square"),
     opt("hh", T::Number, "picture height", "none: the thumbnail is square"),
     opt("head", T::Text, "small line", "no small line"),
     opt("descrip", T::Any, "summary (carried, not read)", "none"),
     withRoom(req("title", T::Text, "title", "the row has no title"),
              {.font = "bold",
               .fontSize = 16,
               .inset = 140,
               .lines = 4,
               .shows = "is cut at the bottom of its 78-high box"})},
    {{.file = "img", .width = "ww", .height = "hh", .what = "thumbnail", .sized = false}}};

// --- calendar ----------------------------------------------------------------------------------

std::vector<Field> calendarGameFields() {
  // Returned by value, so each of the two game records owns its copy and can add its own way of
  // dating the game: a date in d, or a day count in day.
  return {req("nr", T::TextOrNumber, "game number", "a tap opens no box score"),
          req("v", T::TeamCode, "visitor team code", "the row shows a grey logo"),
          req("h", T::TeamCode, "home team code", "the row shows a grey logo"),
          req("vs", T::Text, "visitor points", kNoScore),
          req("hs", T::Text, "home points", kNoScore),
          opt("t", T::Text, "shown while there is no score", "no time shows"),
          opt("vn", T::Text, "venue", "no venue shows"),
          opt("tv", T::Text, "broadcaster (S or 2)", "no broadcaster logo"),
          opt("lv", T::Text, "live flag (Y)", "no live badge"),
          opt("url", T::Address, "buy link", "no buy button"),
          opt("url2", T::Address, "web page of a game without a score", "a tap does nothing")};
}

void gameFlags(Record& r) {
  // Both keys come from calendarGameFields, so this fits records built from that list.
  flagSet(r, "lv", {"Y", "N", ""});
  flagSet(r, "tv", {"S", "2", ""});
}

const Record kCalendarGame = [] {
  Record r{"calendar game", calendarGameFields()};
  r.fields.push_back(opt("d", T::Text, "the game's date (YYYY-MM-DD)", "buy buttons stay"));
  // back() is the d field just added, so this line has to stay directly after the push_back.
  r.fields.back().date = true;
  gameFlags(r);
  return r;
}();

const Record kCalendarDirectiveGame = [] {
  // The game as written inside a $calendar directive. It has the same name as the served game, but
  // is dated relative to today, so the demo's calendar does not go stale.
  Record r{"calendar game", calendarGameFields()};
  // Unlike d in a served game, day is required. 0 stands for today and 1 for tomorrow.
  r.fields.push_back({.key = "day",
                      .type = T::Number,
                      .required = true,
                      .what = "days from today",
                      .wrong = "the demo server leaves the game out"});
  gameFlags(r);
  return r;
}();

// g is required even on a day without games.
const Record kDay{"calendar day",
                  {req("d", T::Text, "date label", "the date tab shows no date"),
                   list("g", true, kCalendarGame, "the day's games", "the day shows no games")}};

const Record kMonth = [] {
  // mesidx is optional here because it belongs to the first month alone. kCalendar checks that
  // month for it, since a field cannot say that it is required in one element of a list.
  Record r{"calendar month",
           {req("mes", T::Text, "month name", "the month tab shows no name"),
            req("offset", T::Number, "weekday of the 1st (1 = Sunday)", "the grid is shifted"),
            list("days", true, kDay, "the month's days", "the month shows no days"),
            opt("mesidx", T::Number, "month shown on arrival (first month only)",
                "the calendar opens on no month")}};
  // Position 1 is offset. A month whose 1st is a Wednesday has offset 4, and 0 or 8 falls outside
  // the range.
  r.fields[1].min = 1;
  r.fields[1].max = 7;
  return r;
}();

const Record kCalendar = [] {
  Record r{"calendar document",
           {list("all", true, kMonth, "the months", "the calendar is empty"),
            opt("dia", T::Number, "day selected on arrival (0: today)", "today is selected")},
           {banner()}};
  // Position 0 is all. The flag also makes describedKeys add the keys of the directive and of its
  // games.
  r.fields[0].calendarDirective = true;
  for (auto& f : bannerFields(false)) r.fields.push_back(f);
  r.checks.push_back([](const Json& d, const Report& report) {
    // win::at counts from 1, whereas the path in the finding, all/0, counts from 0; both mean the
    // first month.
    const Json& first = win::at(win::member(d, "all"), 1);
    // Nothing is reported when there is no first month object. contains tests for the key alone,
    // so the type of mesidx is left to its field.
    if (first.is_object() && !first.contains("mesidx"))
      report(Severity::Error, "missing-key", "all/0",
             "missing mesidx (month shown on arrival): the calendar "
             "opens on no month");
  });
  return r;
}();

// --- box score ---------------------------------------------------------------------------------

const Record kBoxHeader = [] {
  // lv also exists at the top of the box score document. The header's value is looked at first,
  // then the document's, then the row the game was opened from.
  Record r{"box score header",
           {req("vioc", T::TeamCode, "visitor team code", "a grey logo"),
            req("hioc", T::TeamCode, "home team code", "a grey logo"),
            req("vscore", T::Text, "visitor total", "no total"),
            req("hscore", T::Text, "home total", "no total"),
            opt("vnick", T::Text, "visitor name", "the visitor's block has no name"),
            opt("hnick", T::Text, "home name", "the home block has no name"),
            opt("color1", T::Colour, "home starters' mark", "home starters have no mark colour"),
            opt("color2", T::Colour, "visitor starters' mark", "visitor starters have no mark"),
            opt("stats", T::Address, "detailed statistics page", "VER DETALLES opens nothing"),
            opt("lv", T::Text, "\"Y\": the game is in progress (asked again while it shows)",
                "the calendar or home row it was opened from decides")}};
  // The eight quarter keys share one description and are optional, so a quarter without points is
  // left blank.
  for (const char* key : {"vp1", "vp2", "vp3", "vp4", "hp1", "hp2", "hp3", "hp4"})
    r.fields.push_back(opt(key, T::Text, "points of a quarter", "the quarter shows nothing"));
  flagSet(r, "lv", {"Y", "N", ""});
  return r;
}();

const Record kBoxPlayer = [] {
  Record r{"box score player",
           {req("grupo", T::Text, "team (H or V)", "the row joins no team block"),
            opt("num", T::Text, "jersey number (999: none, name in bold)", "no number"),
            req("name", T::Text, "player name", "the row has no name"),
            opt("s", T::Text, "\"1\": a starter", "no starter mark")}};
  // Position 0 is grupo. unknownValue keeps its default here, so another letter is an error: such
  // a row would join neither team's block.
  r.fields[0].oneOf = {"H", "V"};
  for (const char* key : {"jj", "pts", "reb", "ast"})
    r.fields.push_back(opt(key, T::Text, "figure", "the column is empty"));
  return r;
}();

// All four keys are required because the row's height is worked out from ww and hh; a picture
// without them leaves a row that is 0 high.
const Record kVideo{"game video",
                    {req("vurl", T::Address, "video address", "a tap opens nothing"),
                     req("img", T::Picture, "video picture", "the video row is empty"),
                     req("ww", T::Number, "picture width", "the video row is 0 high"),
                     req("hh", T::Number, "picture height", "the video row is 0 high")},
                    {photo("video picture")}};

const Record kBox = [] {
  // img is typed Text and not Picture because the screen asks only whether it is empty; the
  // picture itself comes from the video list.
  Record r{"box score document",
           {record("header", true, kBoxHeader, "the game's header", "the screen shows no header"),
            list("stats", true, kBoxPlayer, "player rows", "the table is only its button"),
            opt("img", T::Text, "not \"\": the game has a video", "no video row"),
            list("video", false, kVideo, "the video (first element)", "no video row"),
            list("news", false, kRelatedNews, "related stories", "no related stories"),
            opt("lv", T::Text, "\"Y\": the game is in progress, when the header does not say",
                "the calendar or home row it was opened from decides")}};
  flagSet(r, "lv", {"Y", "N", ""});
  r.checks.push_back([](const Json& d, const Report& report) {
    const Json& video = win::member(d, "video");
    // img "a.jpg" with an empty, absent or mistyped video is an error. The reverse, a filled video
    // list beside an empty img, is not reported.
    if (!win::text(d, "img").empty() && (!video.is_array() || video.empty()))
      report(Severity::Error, "consistency", "video",
             "img says the game has a video but video is empty: the "
             "video row has nothing to show");
  });
  return r;
}();

}  // namespace

// The accessors hand out references to objects that live as long as the program, so fields and
// document kinds can keep plain pointers to them.
const Record& homeRecord() {
  return kHome;
}
const Record& newsRecord() {
  return kNews;
}
const Record& calendarRecord() {
  return kCalendar;
}
// No field points to this record. Code that meets a field marked calendarDirective has to ask for
// it here, as collect does.
const Record& calendarDirectiveGame() {
  return kCalendarDirectiveGame;
}
const Record& boxRecord() {
  return kBox;
}
// The team page uses this record too, so a change to a related story's fields affects both
// documents.
const Record& relatedNewsRecord() {
  return kRelatedNews;
}

}  // namespace korva::tools::records
