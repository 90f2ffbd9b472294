#include "kit/lists/leaders.h"

#include "kit/common/names.h"
#include "kit/common/rows.h"
#include "kit/common/values.h"

namespace korva::win {

namespace {

struct Category {
  std::string heading, label;
};

// The heading and the column label of a category code; false for an unknown code.
bool category(const std::string& grupo, Category& out) {
  if (grupo == "P")
    out = {"ANOTACIONES", "PTS"};
  else if (grupo == "R")
    out = {"REBOTES", "REB"};
  else if (grupo == "A")
    out = {"ASISTENCIAS", "AST"};
  else
    return false;
  return true;
}

constexpr double kPosX = 20, kLogoX = 60, kNameX = 100;
// A cell's text is shortened to its 50-wide column less a gap, so neighbouring cells never touch.
constexpr double kCellGap = 4;
constexpr double kCell = 50 - kCellGap;

}  // namespace

std::shared_ptr<Group> leaders(const Json& list, TapListener listener) {
  auto g = makeGroup();
  g->name = "leaders";
  if (!list.is_array()) return g;
  double w = rows::contentWidth();
  double prom = w - 25, num = w - 75, jj = w - 125;
  Category current;
  std::string previous;
  double y = 32;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& row = list[i];
    std::string grupo = text(row, "grupo");
    if (i == 0 || grupo != previous) {
      category(grupo, current);  // an unknown code keeps the texts of the block before
      rows::left(*g, current.heading, 20, y, w - 40, style::kHeadingSize, fonts::kBold)->name =
          "heading";
      y += 32;
      auto label = [&](const std::string& s, double x) {
        auto t = rows::centred(*g, s, x, y, 50, style::kLabelSize);
        t->fill = Color{style::kLabelGrey};
        return t;
      };
      label("#", kPosX);
      rows::left(*g, "Jugador", kNameX, y, 0, style::kLabelSize)->fill = Color{style::kLabelGrey};
      label("JJ", jj);
      label(current.label, num)->name = "categoryLabel";
      label("Prom", prom);
      y += 56;
    }
    previous = grupo;
    auto target = rows::band(*g, y, 64, style::kRowGrey);
    target->set("idx", static_cast<int>(i) + 1);
    target->onTap = listener;
    rows::centred(*g, text(row, "pos"), kPosX, y, 30);
    rows::logo(*g, text(row, "ioc"), 64, kLogoX, y, 40);
    names::person(*g, text(row, "name"), kNameX, y, std::max(1.0, jj - 25 - kCellGap - kNameX));
    rows::figure(*g, text(row, "jj"), jj, y, kCell);
    rows::figure(*g, text(row, "num"), num, y, kCell);
    rows::figure(*g, text(row, "pct"), prom, y, kCell);
    rows::hairline(*g, y + 32);
    y += 64;
  }
  return g;
}

}  // namespace korva::win
