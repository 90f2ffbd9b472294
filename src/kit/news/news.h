// The news builders of `win`: the news screen's cards and category rows, and the related-news
// rows that the box score and the team page show inside their own scroll content.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The news cards of `news`, in order from 30 down, 30 apart: a full-width tap area as high as
// the picture at W − margin (`idx` from 1, `tipo` "N", `nr`, `url`; 0 high when the document
// gives no size) under the picture of kind "N6" with its title and head line. Sets `lastY` of
// globals to the bottom of the last card + 30 + 32: the list's scroll height.
std::shared_ptr<Group> newsV6(const Json& news, TapListener listener);

// The category rows of `cats` from the top: 64 high across the full width (`idx` from 1), the
// `name` right-aligned 15 from the right edge over a faint separator at the row's bottom. The
// second argument is not used.
std::shared_ptr<Group> newsCat(const Json& cats, const Json& unused, TapListener listener);

// The related-news row height; the picture kind "T" is a square of this side minus 10.
inline constexpr double ybox = 100;

}  // namespace korva::win
