#include "kit/lists/standing.h"

#include "kit/common/rows.h"
#include "kit/common/values.h"
#include "kit/pictures/picture.h"

namespace korva::win {

namespace {

// The number columns, 50 wide each, counted from the right edge.
struct Columns {
  double vis, loc, pct, gp;
  explicit Columns(double w) : vis(w - 25), loc(w - 75), pct(w - 125), gp(w - 175) {}
};
constexpr double kPosX = 20, kLogoX = 60, kTeamX = 100;
constexpr double kCellGap = 4;  // between a one-line label and the column after it
// A cell's text is shortened to its 50-wide column less the gap, so that neighbouring cells
// never touch; the record's cell too (a 60-wide box would reach into the next column).
constexpr double kCell = 50 - kCellGap;

void columnHeaders(Group& g, const Columns& c, double y) {
  auto label = [&](const char* s, double x) {
    rows::centred(g, s, x, y, 50, style::kLabelSize)->fill = Color{style::kLabelGrey};
  };
  label("#", kPosX);
  rows::left(g, "EQUIPO", kTeamX, y, 0, style::kLabelSize)->fill = Color{style::kLabelGrey};
  label("G/P", c.gp);
  label("PCT", c.pct);
  label("LOC", c.loc);
  label("VIS", c.vis);
}

void teamRow(Group& g, const Columns& c, const Json& row, int idx, double y,
             const TapListener& listener) {
  auto target = rows::band(g, y, 64, style::kRowGrey);
  target->set("idx", idx);
  target->set("tipo", "S");
  target->onTap = listener;
  rows::centred(g, text(row, "pos"), kPosX, y, 30);
  rows::logo(g, text(row, "ioc"), 64, kLogoX, y, 40);
  // The team code runs up to the record's column, shortened to fit.
  rows::left(g, text(row, "ioc"), kTeamX, y, std::max(1.0, c.gp - 25 - kCellGap - kTeamX),
             style::kCellSize, fonts::kBold);
  rows::centred(g, text(row, "win") + " / " + text(row, "lose"), c.gp, y, kCell);
  rows::centred(g, text(row, "pct"), c.pct, y, kCell);
  rows::centred(g, text(row, "hwin") + "/" + text(row, "hlose"), c.loc, y, kCell);
  rows::centred(g, text(row, "vwin") + "/" + text(row, "vlose"), c.vis, y, kCell);
  rows::hairline(g, y + 32);
}

}  // namespace

std::shared_ptr<Group> standing(const Json& doc, TapListener listener) {
  auto g = makeGroup();
  g->name = "standing";
  auto found = doc.is_object() ? doc.find("standing") : doc.end();
  if (found == doc.end() || !found->is_array()) return g;
  const Json& list = *found;
  Columns c(rows::contentWidth());
  bool ads = number(doc, "ads") == 1;
  double y = 32;
  int groups = 0;
  std::string previous;
  for (std::size_t i = 0; i < list.size(); ++i) {
    int idx = static_cast<int>(i) + 1;
    const Json& row = list[i];
    std::string grupo = text(row, "grupo");
    if (i == 0 || grupo != previous) {
      ++groups;
      if (groups == 2 && ads) y += rows::adRow(g, doc, row, idx, y - 32, style::kRowGrey, listener);
      rows::left(*g, grupo, 20, y, rows::contentWidth() - 40, style::kHeadingSize, fonts::kBold)
          ->name = "heading";
      y += 44;
      columnHeaders(*g, c, y);
      y += 54;
    }
    previous = grupo;
    teamRow(*g, c, row, idx, y, listener);
    y += 64;
  }
  return g;
}

}  // namespace korva::win
