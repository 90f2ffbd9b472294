// Team logos: a crest in the team's colours with its code, and the neutral logo for codes
// that name no team.
#pragma once

#include <cairo.h>

#include "league.h"

namespace korva::assets {

// Paints the crest of `team` into a size x size box. `index` (the team's place in the
// league) picks the outline and the pattern, so that no two teams share both. Small sizes
// drop the fine detail.
void paintCrest(cairo_t* cr, const Team& team, int index, double size);

// A grey badge with basketball seams and no lettering.
void paintNeutralCrest(cairo_t* cr, double size);

}  // namespace korva::assets
