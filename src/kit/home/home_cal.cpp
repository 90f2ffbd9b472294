/*
 * Draws a list of games as rows of fixed height in a new group. The vertical position is shared
 * through the globals: drawing starts at `yhome`, which is moved below the last row at the end, so
 * builders using that field must run in their order on the screen. Each row is a band carrying the
 * game's fields for the tap listener, with logos, codes and a middle part over it. The points and
 * `s1` decide what the middle shows.
 */
#include "kit/home/home_cal.h"

#include "app/context.h"
#include "app/globals.h"
#include "kit/common/live_mark.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "kit/common/values.h"
#include "kit/home/home_feed.h"
#include "kit/pictures/picture.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {
constexpr Color kUnscoredRow{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};
constexpr Color kScoredRow{18 / 255.0, 18 / 255.0, 18 / 255.0, 1};
constexpr Color kSeparator{1, 1, 1, 0.08};
constexpr double kLogoSide = 50;
constexpr double kLiveSide = 54;
constexpr const char* kNeutralCode = "XXX";
}  // namespace

std::string teamLogo(int size, const std::string& code) {
  std::string file = logoFile(size, code);
  // The shipped files do not change while the app runs: each is looked for once.
  auto [known, fresh] = appContext().logos.try_emplace(rt().path(file, BaseDir::Resource));
  // `fresh` is true only for a path not asked for before; a file that was not found is remembered
  // as well.
  if (fresh) known->second = fileExists(file, BaseDir::Resource);
  return known->second ? file : logoFile(size, kNeutralCode);
}

std::shared_ptr<Group> homeCal(const Json& cal, TapListener listener,
                               std::vector<std::shared_ptr<Text>>* scores) {
  Globals& g = globals();
  double w = rt().device().contentWidth;
  double top = g.yhome;
  auto group = makeGroup();
  group->name = "homeCal";
  std::size_t count = cal.is_array() ? cal.size() : 0;
  // Also drops texts left from an earlier build, and leaves the vector empty when `cal` is no
  // list.
  if (scores) scores->assign(count, nullptr);

  for (std::size_t i = 0; i < count; ++i) {
    const Json& game = cal[i];
    // With `top` 100 and rows 64 high, the third game (i = 2) has its centre at 100 + 128 + 32 =
    // 260.
    double cy = top + kHomeGameRow * static_cast<double>(i) + kHomeGameRow / 2;
    std::string hs = text(game, "hs"), vs = text(game, "vs"), s1 = text(game, "s1");
    bool scored = hasPoints(hs, vs);

    auto row = group->addRect(w / 2, cy, w, kHomeGameRow);
    row->fill = Color{scored ? kScoredRow : kUnscoredRow};
    row->name = "game";
    row->set("idx", static_cast<int>(i + 1));
    row->set("tipo", "G");
    row->set("nr", member(game, "nr"));
    row->set("url", member(game, "url"));
    row->set("s1", member(game, "s1"));
    if (listener) row->onTap = listener;

    // The last row gets no line. The others have it 22 in from both sides, ending 1 above the
    // row's lower edge.
    if (i + 1 < count) {
      auto line = group->addRect(w / 2, cy + 30, std::max(0.0, w - 44), 2);
      line->fill = kSeparator;
    }

    std::string v = text(game, "v"), h = text(game, "h");
    for (auto [code, x] : {std::pair{v, 42.0}, std::pair{h, w - 42}}) {
      auto logo = group->addImage(teamLogo(128, code), BaseDir::Resource, kLogoSide, kLogoSide);
      logo->x = x;
      logo->y = cy;
      logo->name = "logo";
    }
    rows::centred(*group, v, 96, cy, 64, style::kCellSize, fonts::kBold);
    rows::centred(*group, h, w - 96, cy, 64, style::kCellSize, fonts::kBold);

    // Only a game with `s1` "Y" and no points yet goes to the badge below; all others get two
    // lines of text.
    if (s1 != "Y" || scored) {
      // Between the two team codes, shortened to fit. A game in progress with points has its
      // live mark under the score, the three lines a little closer together.
      bool live = s1 == "Y";
      // The code columns reach 96 + 32 = 128 in from each edge, and 8 more keeps 4 free on either
      // side: w = 320 leaves 56. The minimum is 1 because a width of 0 would lift the limit.
      double middle = std::max(1.0, w - 2 * (96 + 32) - 8);
      rows::centred(*group, text(game, "f"), w / 2, cy - (live ? 17 : 10), middle,
                    style::kLabelSize)
          ->fill = Color{style::kLabelGrey};
      std::string lower = scored ? vs + " - " + hs : text(game, "t");
      // Points are made smaller to fit, whereas a time keeps its size and is cut with an ellipsis.
      auto score = scored ? rows::figure(*group, lower, w / 2, cy + (live ? 1 : 10), middle,
                                         style::kCellSize, true)
                          : rows::centred(*group, lower, w / 2, cy + (live ? 1 : 10), middle,
                                          style::kCellSize, fonts::kBold);
      if (scored) {
        score->name = "score";
        if (scores) (*scores)[i] = score;
      }
      if (live) group->insert(liveMark(w / 2, cy + 19, member(game, "nr"), 9));
    } else {
      auto badge = group->addImage("live128.png", BaseDir::Resource, kLiveSide, kLiveSide);
      badge->x = w / 2;
      badge->y = cy;
      badge->name = "live";
    }
  }
  // With no games this leaves `yhome` where it was.
  g.yhome = top + kHomeGameRow * static_cast<double>(count);
  return group;
}

}  // namespace korva::win
