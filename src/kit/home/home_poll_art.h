// What home_poll_art.cpp offers: `homePollArt`, `homePollArtChart`, `installPicturePolls`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The picture vote form over a picture whose top edge is `top` and whose height is `height`.
std::shared_ptr<Group> homePollArt(double top, const Json& item, TapListener listener, int idx,
                                   double height);

// The picture results over the same picture; with `redraw` the picture is drawn again from its
// cached file and the bars grow.
std::shared_ptr<Group> homePollArtChart(double top, const Json& item, TapListener listener, int idx,
                                        double height, bool redraw);

// Installs the two builders above as the picture cards' polls (`pollBuilders` of
// kit/pictures/picture.h), the results drawn without animation. The news feed does it before it
// lays out its cards.
void installPicturePolls();

}  // namespace korva::win
