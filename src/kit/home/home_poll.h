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

}  // namespace korva::win
