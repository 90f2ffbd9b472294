// The polls of the home feed, as the feed and the home screen call them. A plain poll (item
// `tipo` "P") stands in a slot of its own; a picture poll ("K") is drawn over its card's picture.
// Each shows either its vote form or its results; the home screen's click dispatch hands the
// taps on poll options and vote buttons ("P", "K", "VOTE", "VOTE2") to `homePollTap`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The plain vote form with its top at `top`: the question, the options `p1` to `p4` (the empty
// ones left out), the vote button and a background from `top` to 10 below the button. The
// group's height is the form's height: nothing in it reaches outside the background.
std::shared_ptr<Group> homePoll(double top, const Json& item, TapListener listener, int idx);

// The plain results with their top at `top` (`height` is not used), laid out with the same
// heights as the form; the background passes every tap to `listener`. Its height is the form's.
std::shared_ptr<Group> homePoll2(double top, double height, const Json& item, TapListener listener,
                                 int idx);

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

// A tap on a poll option or vote button of the home feed (the target's `tipo` is "P", "K",
// "VOTE" or "VOTE2"). `document` is the home document the screen holds (a vote adds to its
// counts); results drawn after a vote go into `content`, the home scroll content. Returns true.
bool homePollTap(TapEvent& event, Json& document, Group& content);

}  // namespace korva::win
