/*
 * Shows how old a kept answer is and records the document's origin in the scene's facts. place()
 * comes first, since kept() draws into the root it stored; kept() then builds the band once and
 * starts a one-second ticker, which network() stops.
 */
#include "screens/offline_band.h"

#include <algorithm>
#include <cmath>

#include "app/globals.h"
#include "app/kept_answers.h"
#include "kit/common/rows.h"
#include "kit/common/style.h"
#include "platform/runtime.h"

namespace korva::screens {

namespace {
constexpr Color kBandGround{58 / 255.0, 46 / 255.0, 20 / 255.0, 0.96};
constexpr Color kBandText{1, 0.86, 0.55, 1};
}  // namespace

std::string offlineBandText(long minutes) {
  std::string n = std::to_string(std::max(0L, minutes));
  if (globals().lang == "es") return "Sin conexi\u00f3n \u00b7 actualizado hace " + n + " min";
  return "Offline \u00b7 updated " + n + " min ago";
}

OfflineBand::~OfflineBand() {
  // The ticker's callback holds `this`, so it must not outlive the band.
  if (hasRuntime()) stop();
}

void OfflineBand::place(std::weak_ptr<Group> root, double top, Scene* scene) {
  root_ = std::move(root);
  top_ = top;
  scene_ = scene;
}

void OfflineBand::stop() {
  if (ticker_) rt().timers().cancel(ticker_);
  ticker_ = 0;
}

void OfflineBand::network() {
  // Stopped first, as a later tick could write the "kept" facts over the "network" ones.
  stop();
  if (band_) band_->remove();
  band_.reset();
  text_.reset();
  if (scene_) scene_->facts["document"] = {{"origin", "network"}};
}

void OfflineBand::kept(double keptAtMs, std::size_t index) {
  auto root = root_.lock();
  keptAt_ = keptAtMs;
  // No computed age is -1, so the update() below writes text and facts even when the minutes are
  // unchanged.
  minutes_ = -1;
  if (root && !band_) {
    double w = rt().device().contentWidth;
    band_ = makeGroup();
    band_->name = "offlineBand";
    auto ground = band_->addRect(w / 2, top_ + kOfflineBandHeight / 2, w, kOfflineBandHeight);
    ground->fill = kBandGround;
    text_ = win::rows::centred(*band_, "", w / 2, top_ + kOfflineBandHeight / 2, w - 16,
                               win::style::kLabelSize, fonts::kBold);
    text_->fill = kBandText;
    text_->name = "offlineBandText";
    // The index is capped at the end: 5 with two children becomes 2.
    root->insert(std::min(index, root->numChildren()), band_);
  }
  update();
  // The minutes go on while it shows.
  if (!ticker_) ticker_ = rt().timers().every(1000, [this] { update(); });
}

void OfflineBand::update() {
  // A clock set back counts as age 0; 150000 ms gives 2 minutes.
  double age = std::max(0.0, kept::wallClockMs() - keptAt_);
  long minutes = static_cast<long>(std::floor(age / 60000));
  if (minutes == minutes_) return;
  minutes_ = minutes;
  if (text_) text_->setText(offlineBandText(minutes));
  if (scene_)
    scene_->facts["document"] = {{"origin", "kept"}, {"ageMinutes", minutes}, {"keptAt", keptAt_}};
}

}  // namespace korva::screens
