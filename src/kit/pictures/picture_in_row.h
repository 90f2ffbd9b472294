// What picture_in_row.cpp offers: `drawPoll`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/context.h"
#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The poll of a poll card over a picture whose top edge and height are given (the slot's when
// the picture could not be shown): the voting form when no marker file of the item's `nr` exists
// and its `st` is "Y", or when `isAlert` is 1; otherwise the results. Inserted into `group`.
void drawPoll(Group& group, double top, double height, const Json& item,
              const TapListener& listener, int idx);

}  // namespace korva::win
