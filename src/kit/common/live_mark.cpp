/*
 * Builds the mark of a live game and flashes a changed score, both in the shared live red.
 */
#include "kit/common/live_mark.h"

#include <algorithm>
#include <cmath>

#include "kit/common/style.h"
#include "platform/runtime.h"

namespace korva::win {

// Compares texts, not numbers, so an empty text also counts as points.
bool hasPoints(const std::string& homePoints, const std::string& visitorPoints) {
  return homePoints != "0" || visitorPoints != "0";
}

std::shared_ptr<Group> liveMark(double x, double y, const Json& nr, double size) {
  auto g = makeGroup();
  g->name = "liveMark";
  g->set("nr", nr);
  g->set("live", "Y");
  // The word comes first because its measured width decides where the dot and the word go.
  auto word = g->addText({.text = kLiveWord, .font = fonts::kBold, .fontSize = size});
  word->fill = Color{kLiveRed};
  // At size 10 the radius is 3 and the gap 4. A word 40 wide makes the pair 50 wide, with the dot
  // centred at x - 22 and the word at x + 5.
  double radius = std::max(2.0, size * 0.3), gap = size * 0.4;
  double whole = 2 * radius + gap + word->width();
  // The dot and the word side by side, the pair centred on x.
  auto dot = g->addCircle(x - whole / 2 + radius, y, radius);
  dot->fill = Color{kLiveRed};
  dot->name = "liveDot";
  word->x = x - whole / 2 + 2 * radius + gap + word->width() / 2;
  word->y = y;
  word->name = "liveWord";
  return g;
}

void flashScore(Text& score, Group* layer) {
  Group* g = layer ? layer : score.parent();
  if (!g) return;
  Bounds ink = score.worldInk();
  // The ink box is in screen coordinates and must be converted to those of the group that receives
  // the flash.
  Point a = g->screenToLocal(ink.xMin, ink.yMin), b = g->screenToLocal(ink.xMax, ink.yMax);
  double padX = 6, padY = 3;
  auto flash = makeRoundedRect((a.x + b.x) / 2, (a.y + b.y) / 2, std::abs(b.x - a.x) + 2 * padX,
                               std::abs(b.y - a.y) + 2 * padY, 4);
  flash->fill = Color{kLiveRed.r, kLiveRed.g, kLiveRed.b, layer ? 0.45 : 0.6};
  flash->name = "scoreFlash";
  std::size_t at = g->numChildren();
  if (!layer) {
    // Just behind the score, over whatever the score stands on.
    const auto& kids = g->children();
    auto it =
        std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == &score; });
    at = static_cast<std::size_t>(it - kids.begin());
  }
  // Inserting at the score's own index pushes the score one place up, so it is drawn over the
  // flash. Later siblings are shifted too until the flash is removed.
  g->insert(at, flash);
  // The weak handle lets the callback do nothing if the flash is already gone.
  std::weak_ptr<DisplayObject> handle = flash;
  rt().tweens().to(flash, {.alpha = 0.0, .time = kScoreFlashMs, .onComplete = [handle] {
                             if (auto f = alive(handle)) f->remove();
                           }});
}

}  // namespace korva::win
