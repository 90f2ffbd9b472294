// The band that says a screen shows a kept answer: "Sin conexión · actualizado hace N min"
// ("Offline · updated N min ago" when `lang` is "en") across the screen under its top bar,
// its minutes counted on while it shows. The screen's facts say where its document came from.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/scene.h"
#include "platform/timing.h"

namespace korva::screens {

inline constexpr double kOfflineBandHeight = 24;

// The band's text for an answer kept `minutes` ago, in the current language.
std::string offlineBandText(long minutes);

class OfflineBand {
 public:
  OfflineBand() = default;
  ~OfflineBand();
  OfflineBand(const OfflineBand&) = delete;
  OfflineBand& operator=(const OfflineBand&) = delete;

  // Where it goes: into `root` at `index` (under the layers in front of it), its top at `top`;
  // `scene` (may be null) gets the origin facts.
  void place(std::weak_ptr<Group> root, double top, Scene* scene);
  // The document shown came from the network: no band.
  void network();
  // The document shown was kept at `keptAtMs` (ms since the Unix epoch): the band shows.
  void kept(double keptAtMs, std::size_t index);
  bool showing() const { return band_ != nullptr; }

 private:
  std::weak_ptr<Group> root_;
  Scene* scene_ = nullptr;
  double top_ = 0, keptAt_ = 0;
  long minutes_ = -1;
  std::shared_ptr<Group> band_;
  std::shared_ptr<Text> text_;
  TimerId ticker_ = 0;
  void update();
  void stop();
};

}  // namespace korva::screens
