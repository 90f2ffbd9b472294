// What home_hero.cpp offers: `homeHero`.
#pragma once

#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The hero: a full-width tap area ("H", `idx` 0, the document's `nr` and `surl`) as high as the
// hero picture at the content width, and the picture of kind "H" over it. Sets `yhome` to that
// height + bheight + soffset.
std::shared_ptr<Group> homeHero(const Json& doc, TapListener listener);

}  // namespace korva::win
