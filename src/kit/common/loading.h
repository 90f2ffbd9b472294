// What a screen shows while its content is not there: the indicator of a pull at the top of a
// list, the notice of a failed fetch with its retry button, and the tile that stands in a
// picture's slot until the picture has arrived (and stays when it never does).
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/scroll_view.h"

namespace korva::win {

// The pull indicator: a small dark disc with an arrow, centred on (0, 0); hidden at rest.
std::shared_ptr<Group> pullIndicator();
// Shows the pull: the disc grows and becomes opaque as `offset` nears `threshold`, the arrow
// turns to point up once letting go would refresh, and a spinning refresh glyph replaces it
// while the list springs back after such a release. Offset 0 hides it.
void showPull(Group& indicator, double offset, PullPhase phase, double threshold);

// Why a list has no content.
enum class NoticeKind { Offline, Failed };
// The notice of a failed fetch, centred on (0, 0): a glyph, "Sin conexión" or "No se pudo
// cargar" ("No connection", "Couldn't load" when `lang` of globals is "en") and the button
// "Reintentar" ("Retry"), whose taps go to `retry`.
std::shared_ptr<Group> loadNotice(NoticeKind kind, TapListener retry);
// The notice's texts in the current language.
std::string noticeMessage(NoticeKind kind);
std::string retryLabel();

// Where the league's mark goes on a picture's stand-in: centred, high in the tile (clear of
// titles at the tile's bottom), or not at all (under a play mark).
enum class MarkPlace { Centre, High, None };
// A picture's stand-in, `width` x `height` centred on (x, y): a neutral dark tile with the
// league's mark, named "placeholder".
std::shared_ptr<Group> placeholder(double x, double y, double width, double height,
                                   MarkPlace mark = MarkPlace::Centre);

}  // namespace korva::win
