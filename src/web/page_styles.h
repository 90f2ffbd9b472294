#pragma once

#include <litehtml/litehtml.h>

namespace korva::web {

// Mends, on a parsed page, the computed styles that litehtml 0.6 would lay out unlike a browser;
// called after the styles are computed and before the first layout, once per parsed page.
//
// - A block with bottom padding or a bottom border keeps its whole bottom margin in litehtml,
//   on top of the margin that follows it (the next block's top margin, and those it collapses
//   with). Such a bottom margin is reduced by what follows, so that the gap is the larger of
//   the two, as when margins collapse.
// - An embed placeholder takes the size and placement that the page's rules give the frame it
//   stands for; in a 16:9 box (a positioned wrapper of no height whose bottom padding makes the
//   box), it fills the box, and the box's clipping, which litehtml applies to the content box
//   (empty here) instead of the padding box, is lifted.
void mendStyles(litehtml::document& doc);

}  // namespace korva::web
