/*
 * Provides the pull-to-refresh indicator, the notice for a failed load with its retry button, and
 * the tile that stands in for a picture. The indicator is built hidden by `pullIndicator` and then
 * driven by calls to `showPull` with the current offset and phase. The notice takes its wording
 * from `noticeMessage` and `retryLabel`, which read the language when called, so a notice already
 * built keeps its texts.
 */
#include "kit/common/loading.h"

#include <algorithm>

#include "app/fa.h"
#include "app/globals.h"
#include "kit/common/style.h"
#include "platform/runtime.h"

namespace korva::win {

namespace {

constexpr double kDiscRadius = 17;
constexpr double kGlyphSize = 17;
constexpr Color kDisc{44 / 255.0, 44 / 255.0, 46 / 255.0, 1};
constexpr Color kDiscRim{1, 1, 1, 0.14};
constexpr Color kNoticeGlyph{0.42, 0.42, 0.44, 1};
constexpr Color kNoticeText{0.86, 0.86, 0.86, 1};
constexpr Color kButtonRed{203 / 255.0, 20 / 255.0, 22 / 255.0, 1};
constexpr Color kTile{34 / 255.0, 35 / 255.0, 38 / 255.0, 1};
constexpr double kButtonWidth = 164, kButtonHeight = 44;

// Any language other than "en" gets the Spanish texts.
bool english() {
  return globals().lang == "en";
}

// Relies on `pullIndicator` adding the disc first and the glyph second; a group of another shape
// gives null, and `showPull` then hides it.
Text* glyphOf(Group& indicator) {
  if (indicator.numChildren() < 2) return nullptr;
  auto* t = indicator.child(1).get();
  return t->kind() == ObjectKind::Text ? static_cast<Text*>(t) : nullptr;
}

}  // namespace

std::shared_ptr<Group> pullIndicator() {
  auto g = makeGroup();
  g->name = "pullIndicator";
  auto disc = g->addCircle(0, 0, kDiscRadius);
  disc->fill = kDisc;
  disc->strokeColor = kDiscRim;
  disc->strokeWidth = 1;
  auto glyph = g->addText({.text = fa::arrowDown,
                           .font = fonts::kIcons,
                           .fontSize = kGlyphSize,
                           .align = TextAlign::Center});
  glyph->fill = Color{1, 1, 1, 0.92};
  glyph->name = "pullGlyph";
  // Stays out of sight until `showPull` receives an offset above zero.
  g->visible = false;
  g->alpha = 0;
  return g;
}

void showPull(Group& indicator, double offset, PullPhase phase, double threshold) {
  Text* glyph = glyphOf(indicator);
  if (offset <= 0 || !glyph) {
    indicator.visible = false;
    return;
  }
  // Progress from 0 to 1: offset 40 of threshold 80 gives 0.5, hence alpha 0.5 and scale 0.775.
  // Pulling past the threshold adds nothing, and a threshold of zero or less counts as complete,
  // which also avoids the division.
  double f = threshold > 0 ? std::clamp(offset / threshold, 0.0, 1.0) : 1.0;
  indicator.visible = true;
  indicator.alpha = f;
  indicator.scaleX = indicator.scaleY = 0.55 + 0.45 * f;
  if (phase == PullPhase::Refreshing) {
    // Springing back: the refresh glyph turns with the distance still to go.
    glyph->setText(fa::refresh);
    // Six degrees per point, so 60 points make one full turn and the glyph stands upright when the
    // offset reaches zero.
    glyph->rotation = -6 * offset;
    return;
  }
  glyph->setText(fa::arrowDown);
  double turn = phase == PullPhase::Ready ? 180 : 0;
  // Calls repeat during a drag, so a turn starts only when the angle differs from the wanted one.
  // The earlier tween is cancelled first so that two do not drive the same rotation.
  if (glyph->rotation != turn) {
    auto& tweens = rt().tweens();
    tweens.cancelTarget(glyph);
    tweens.to(std::static_pointer_cast<DisplayObject>(glyph->shared_from_this()),
              {.rotation = turn, .time = 150, .easing = Easing::OutQuad});
  }
}

std::string noticeMessage(NoticeKind kind) {
  if (kind == NoticeKind::Offline) return english() ? "No connection" : "Sin conexión";
  return english() ? "Couldn't load" : "No se pudo cargar";
}

std::string retryLabel() {
  return english() ? "Retry" : "Reintentar";
}

// Laid out around the group's own origin, with the glyph above, the message near the middle and
// the button from y = 16 to 60, so the caller places the notice by moving the group.
std::shared_ptr<Group> loadNotice(NoticeKind kind, TapListener retry) {
  auto g = makeGroup();
  g->name = "loadNotice";
  auto glyph = g->addText({.text = kind == NoticeKind::Offline ? fa::wifi : fa::warning,
                           .y = -62,
                           .font = fonts::kIcons,
                           .fontSize = 40,
                           .align = TextAlign::Center});
  glyph->fill = kNoticeGlyph;
  glyph->name = "noticeGlyph";
  auto message = g->addText({.text = noticeMessage(kind),
                             .y = -14,
                             .width = rt().device().contentWidth - 40,
                             .font = fonts::kBold,
                             .fontSize = 19,
                             .align = TextAlign::Center,
                             .maxLines = 2});
  message->fill = kNoticeText;
  message->name = "noticeMessage";
  // A corner radius of half the height gives the button fully round ends.
  auto button = g->addRoundedRect(0, 38, kButtonWidth, kButtonHeight, kButtonHeight / 2);
  button->fill = kButtonRed;
  button->name = "retryButton";
  button->onTap = std::move(retry);
  auto label = g->addText({.text = retryLabel(),
                           .y = 38,
                           .width = kButtonWidth - 20,
                           .font = fonts::kBold,
                           .fontSize = 16,
                           .align = TextAlign::Center,
                           .maxLines = 1});
  label->fill = Color{style::kWhite};
  label->name = "retryLabel";
  return g;
}

std::shared_ptr<Group> placeholder(double x, double y, double width, double height,
                                   MarkPlace place) {
  auto g = makeGroup();
  g->name = "placeholder";
  auto tile = g->addRect(x, y, width, height);
  tile->fill = kTile;
  // The mark, faint, at two fifths of the tile's smaller side (from 14 to 96 points); high in
  // the tile, three tenths of it, centred three tenths down.
  double small = std::min(width, height);
  // A 100 x 60 tile gets a mark of 24, or of 18 when placed high, then centred 12 above the tile's
  // centre.
  double side = std::clamp((place == MarkPlace::High ? 0.3 : 0.4) * small, 14.0, 96.0);
  // The lower limit of 14 can exceed a tiny tile: one 10 high would get a mark larger than itself,
  // so it stays plain.
  if (place == MarkPlace::None || side > small) return g;
  auto mark = g->addImage("mark128.png", BaseDir::Resource, side, side);
  mark->x = x;
  mark->y = place == MarkPlace::High ? y - height / 2 + 0.3 * height : y;
  return g;
}

}  // namespace korva::win
