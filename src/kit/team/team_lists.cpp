// The three lists under the team page's tabs: games, roster and player statistics. They share
// one row: a full-width tap target 64 high, its texts and images, and a hairline on its lower
// edge; the next row's centre lies 64 lower.
#include "kit/team/team_lists.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/convertcolor.h"
#include "app/globals.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_cal.h"
#include "kit/pictures/picture.h"
#include "kit/pictures/picture_player_photo.h"
#include "kit/team/team.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

// The cursor `y` of the lists is a row's centre, so a row reaches 32 above and below it.
// `teamgames` writes that half as a plain 32, which has to change together with this value.
constexpr double kRow = 64;
constexpr Color kHeadingBand{8 / 255.0, 8 / 255.0, 8 / 255.0, 1};
constexpr Color kDim{0.75, 0.75, 0.75, 1};

void logo(Group& g, const std::string& code, double x, double y) {
  auto i = g.addImage(teamLogo(64, code), BaseDir::Resource, 50, 50);
  i->x = x;
  i->y = y;
  i->name = "logo";
}

// Each list calls this before it adds the row's texts, so that the band lies beneath them. `tipo`
// names the kind of row and `idx` its place in the source array, counted from 1; headings take up
// no index.
std::shared_ptr<Rect> rowTarget(Group& g, double y, const char* tipo, int idx,
                                const TapListener& listener) {
  auto target = rows::band(g, y, kRow, kTeamRowGrey);
  target->set("tipo", tipo);
  target->set("idx", idx);
  target->onTap = listener;
  return target;
}

// A column label; one written on two lines ("PTS\nprom") keeps both.
std::shared_ptr<Text> label(Group& g, const std::string& s, double x, double y, double width = 0) {
  auto t = rows::centred(g, s, x, y, width, style::kLabelSize);
  if (s.find('\n') != std::string::npos) t->setMaxLines(2);
  t->fill = Color{style::kLabelGrey};
  return t;
}

// The element at a list position of the document (`grupo` headings, `dias` labels); "" for a
// position outside the list or a value that is no position.
std::string positioned(const Json& doc, const char* list, const Json& position) {
  // The position is passed on counted from 1, not lowered to an array index. A `grupo` of 2 or "2"
  // therefore asks for position 2 of the list.
  auto p = listPosition(position);
  return p ? jsonText(at(member(doc, list), *p)) : "";
}

// The underline, 4 high and centred on y + 28, covers y + 26 to y + 30 and so stays inside the
// band, which ends at y + 32. Its colour is chosen against the band it lies on.
void heading(Group& g, const std::string& s, double y, Color teamColour) {
  double w = rows::contentWidth();
  rows::band(g, y, kRow, kHeadingBand)->name = "headingBand";
  auto t = rows::centred(g, s, w / 2, y, w - 20, style::kHeadingSize, fonts::kDisplay);
  t->setMaxLines(1);
  t->name = "heading";
  g.addRect(w / 2, y + 28, w - 20, 4)->fill = convertcolor::readable(teamColour, kHeadingBand);
}

void gameRow(Group& g, const Json& doc, const Json& game, int idx, double y, Color teamColour,
             const TapListener& listener) {
  double w = rows::contentWidth();
  // The scores are compared as texts. "0" and "0" count as not yet played, so the row shows the
  // text `t` in the middle; "0" against "20" counts as a score.
  std::string hs = text(game, "hs"), vs = text(game, "vs");
  // Only two score texts make a score: a game without them (or no game record) has none.
  bool scored = !hs.empty() && !vs.empty() && (hs != "0" || vs != "0");
  auto target = rowTarget(g, y, "G", idx, listener);
  // `nr` keeps its JSON type. The test comes first because indexing a const object by a key it
  // lacks is undefined in the JSON library.
  target->set("nr", game.is_object() && game.contains("nr") ? game["nr"] : Json(""));
  target->set("sn", scored ? "S" : "N");
  if (scored) target->alpha = 0.5;
  target->name = "game";

  std::string v = text(game, "v"), h = text(game, "h");
  logo(g, v, 42, y);
  rows::centred(g, v, 96, y, 0, style::kCellSize - 1, fonts::kBold);
  auto day = label(g, positioned(doc, "dias", member(game, "d")), w / 2, y - 25);
  day->name = "day";
  rows::centred(g, text(game, "f"), w / 2, y - 7, 0, 13)->name = "date";
  // The score follows the logos, `v` on the left and `h` on the right: with `vs` "75" and `hs`
  // "80" it reads "75 - 80".
  std::string middle = scored ? vs + " - " + hs : text(game, "t");
  // A score has to fit between the two sides of 128 each. On a page 320 wide that leaves 320 - 256
  // = 64.
  auto score = scored ? rows::figure(g, middle, w / 2, y + 11, w - 2 * 128, 16, true)
                      : rows::centred(g, middle, w / 2, y + 11, 0, 16, fonts::kBold);
  score->name = "score";
  rows::centred(g, h, w - 96, y, 0, style::kCellSize - 1, fonts::kBold);
  logo(g, h, w - 42, y);
  // The bar marks a game in which the page's own team is `h`. It covers w - 12 to w - 6, clear of
  // the logo, which ends at w - 17.
  if (h == text(doc, "ioc")) {
    auto marker = g.addRect(w - 9, y, 6, 56);
    marker->fill = convertcolor::readable(teamColour, kTeamRowGrey);
    marker->name = "home";
  }
  g.addRect(w / 2, y + kRow / 2 - 1, w - 44, 2)->fill = Color{style::kHairline};
}

// The column headers of the roster and the statistics lists.
struct RosterColumns {
  // Both are column centres measured from the right edge, for columns 55 wide: `alt` covers w - 55
  // to w, `pos` the 55 before it.
  double alt, pos;
  explicit RosterColumns(double w) : alt(w - 27.5), pos(w - 82.5) {}
};
// Four centres 50 apart for columns 50 wide, from `ast` at the right edge to `jj`, whose left edge
// is w - 200. The name's width is worked out from that edge.
struct StatsColumns {
  double ast, reb, pts, jj;
  explicit StatsColumns(double w) : ast(w - 25), reb(w - 75), pts(w - 125), jj(w - 175) {}
};
// Names start further right in the roster because its photo is centred at x = 60; the statistics
// have no photo.
constexpr double kNumX = 20, kNameX = 100, kStatsNameX = 40;

}  // namespace

std::optional<int> listPosition(const Json& value) {
  double d;
  if (value.is_number()) {
    d = value.get<double>();
  } else if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    char* end = nullptr;
    // The number must take up the whole text: "3" and "3.0" give 3, while "3a" stops at the letter
    // and gives nothing.
    d = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // The range is tested before the cast, since casting a double that does not fit an int is
  // undefined. 0, negative numbers, 2.5 and not-a-number give nothing.
  if (!std::isfinite(d) || d < 1 || d > std::numeric_limits<int>::max() || std::floor(d) != d)
    return std::nullopt;
  return static_cast<int>(d);
}

std::shared_ptr<Group> teamgames(const Json& doc, TapListener listener) {
  Globals& g = globals();
  // The reset precedes the early return, so that a document without `cal` does not leave an
  // earlier team's game for `teamNext` to show.
  g.idxNext = -1;
  auto group = makeGroup();
  group->name = "teamgames";
  const Json& cal = member(doc, "cal");
  if (!cal.is_array()) return group;
  Color colour = convertcolor::hex(text(doc, "color"));
  bool ads = number(doc, "ads") == 1;
  auto adsOrder = listPosition(member(doc, "adsOrder"));
  // `ycal` is the top of the tab content, which `tab` sets, so the first heading's centre lies
  // half a row below it.
  double y = g.ycal + 32;
  std::string previous;
  for (std::size_t i = 0; i < cal.size(); ++i) {
    int idx = static_cast<int>(i) + 1;
    const Json& game = cal[i];
    std::string grupo = jsonText(member(game, "grupo"));
    // A heading opens wherever `grupo` differs from the game before, so games of one group must
    // stand together or its heading appears again. The test for i == 0 gives the first game a
    // heading even when its `grupo` is empty and equals the initial `previous`.
    if (i == 0 || grupo != previous) {
      auto position = listPosition(member(game, "grupo"));
      // `adsOrder` is tested by itself because two empty optionals compare equal: without the
      // test, a group with no valid position would get the advertisement. It starts at the coming
      // heading's upper edge, y - 32, and its returned height moves the heading down.
      if (ads && adsOrder && position == adsOrder)
        y += rows::adRow(group, doc, game, idx, y - 32, kTeamRowGrey, listener);
      heading(*group, positioned(doc, "grupo", member(game, "grupo")), y, colour);
      y += kRow;
    }
    previous = grupo;
    if (number(game, "n") == 1) g.idxNext = idx;
    gameRow(*group, doc, game, idx, y, colour, listener);
    y += kRow;
  }
  return group;
}

std::shared_ptr<Group> team(const Json& roster, TapListener listener, const Json& doc) {
  auto group = makeGroup();
  group->name = "roster";
  if (!roster.is_array()) return group;
  double w = rows::contentWidth();
  RosterColumns c(w);
  std::string msg = text(doc, "msg");
  // Here `y` starts at the top edge, not at a row's centre. With `ycal` 200 and no notice the
  // column headers lie at 215, the first player at 215 + 56 = 271 and the second at 335.
  double y = globals().ycal;
  std::string previous;
  for (std::size_t i = 0; i < roster.size(); ++i) {
    int idx = static_cast<int>(i) + 1;
    const Json& player = roster[i];
    std::string grupo = jsonText(member(player, "grupo"));
    if (i == 0 || grupo != previous) {
      y += 15;
      if (!msg.empty()) {
        // The notice hangs from its top edge, so a longer text grows downwards, and its wrapped
        // height moves the headers. With `y` at 215 and a notice 20 high, it covers 207 to 227 and
        // the headers move to 235. It is repeated above each group's headers.
        auto notice = rows::centred(*group, msg, w / 2, y - 8, std::max(1.0, w - 30));
        notice->anchorY = 0;
        notice->fill = globals().hexColor(text(doc, "cmsg"));
        notice->name = "msg";
        y += notice->height();
      }
      label(*group, "#", kNumX, y);
      rows::left(*group, "NOMBRE", kNameX, y, 0, style::kLabelSize)->fill =
          Color{style::kLabelGrey};
      label(*group, "POS", c.pos, y, 55);
      label(*group, "ALT", c.alt, y, 55);
      y += 56;
    }
    previous = grupo;
    rowTarget(*group, y, "R", idx, listener)->name = "player";
    auto row = group->addGroup();  // the row's texts, dimmed for an inactive player
    // Photo and silhouette go into `group`, not `row`, so the dimming below does not reach them;
    // the silhouette is told of the inactive state by its last argument.
    if (number(player, "ww") > 0 && !text(player, "img").empty())
      requestPicture(itemPicture(player, idx, {60, y}, group, "", listener),
                     Completion::NetworkListener);
    else
      silhouette(*group, {60, y}, text(player, "st") == "0");
    rows::figure(*row, text(player, "num"), kNumX, y, 30, style::kCellSize, true);
    // The name ends 4 before the left edge of the POS column. At w = 320 that is 237.5 - 27.5 -
    // 100 - 4 = 106; the floor of 1 keeps the width positive on a very narrow page.
    double nameWidth = std::max(1.0, c.pos - 27.5 - kNameX - 4);
    auto first = rows::left(*row, text(player, "n"), kNameX, y - 9, nameWidth, 13);
    first->fill = Color{kDim};
    first->setMaxLines(1);
    rows::left(*row, text(player, "a"), kNameX, y + 9, nameWidth, style::kCellSize, fonts::kBold)
        ->setMaxLines(1);
    rows::centred(*row, text(player, "pos"), c.pos, y, 55);
    rows::figure(*row, text(player, "alt"), c.alt, y, 51);
    // This runs after the last text has joined `row`; a text added to it later would stay at full
    // strength.
    if (text(player, "st") == "0")
      for (const auto& t : row->children()) t->alpha = 0.3;
    rows::hairline(*group, y + kRow / 2);
    y += kRow;
  }
  return group;
}

// Spacing and grouping follow `team`, without notice, photo or dimming, so a change to the 15 and
// 56 around the headers belongs in both.
std::shared_ptr<Group> teamstats(const Json& stats, TapListener listener) {
  auto group = makeGroup();
  group->name = "teamstats";
  if (!stats.is_array()) return group;
  double w = rows::contentWidth();
  StatsColumns c(w);
  double y = globals().ycal;
  std::string previous;
  for (std::size_t i = 0; i < stats.size(); ++i) {
    int idx = static_cast<int>(i) + 1;
    const Json& row = stats[i];
    std::string grupo = jsonText(member(row, "grupo"));
    if (i == 0 || grupo != previous) {
      y += 15;
      label(*group, "#", kNumX, y);
      rows::left(*group, "NOMBRE", kStatsNameX, y, 0, style::kLabelSize)->fill =
          Color{style::kLabelGrey};
      label(*group, "JJ", c.jj, y, 50);
      label(*group, "PTS\nprom", c.pts, y, 50);
      label(*group, "REB\nprom", c.reb, y, 50);
      label(*group, "AST\nprom", c.ast, y, 50);
      y += 56;
    }
    previous = grupo;
    rowTarget(*group, y, "S", idx, listener)->name = "player";
    std::string num = text(row, "num");
    // The number "999" is drawn as an empty text; the row itself keeps its place and its `idx`.
    rows::figure(*group, num == "999" ? "" : num, kNumX, y, 30, style::kCellSize, true)->name =
        "num";
    rows::left(*group, text(row, "name"), kStatsNameX, y,
               std::max(1.0, c.jj - 25 - kStatsNameX - 4), 14)
        ->setMaxLines(2);
    rows::figure(*group, text(row, "jj"), c.jj, y, 46);
    // Draws one column's pair, the total 9 above the row's centre and the smaller second figure 9
    // below. The width of 46 leaves 2 free on each side of a 50-wide column.
    auto cell = [&](const char* total, const char* perGame, double x, Color colour) {
      rows::figure(*group, text(row, total), x, y - 9, 46)->fill = colour;
      rows::figure(*group, text(row, perGame), x, y + 9, 46, 13)->fill = colour;
    };
    cell("pts", "pct1", c.pts, Color{style::kWhite});
    cell("reb", "pct2", c.reb, Color{kDim});
    cell("ast", "pct3", c.ast, Color{kDim});
    rows::hairline(*group, y + kRow / 2);
    y += kRow;
  }
  return group;
}

}  // namespace korva::win
