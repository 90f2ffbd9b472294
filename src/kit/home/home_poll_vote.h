// What home_poll_vote.cpp offers: `homePollTap`.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// A tap on a poll option or vote button of the home feed (the target's `tipo` is "P", "K",
// "VOTE" or "VOTE2"). `document` is the home document the screen holds (a vote adds to its
// counts); results drawn after a vote go into `content`, the home scroll content. Returns true.
bool homePollTap(TapEvent& event, Json& document, Group& content);

}  // namespace korva::win
