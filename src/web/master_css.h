// The view's own stylesheet: the default styles of HTML elements (litehtml ships none), with
// pictures fitted to the width, row groups that litehtml lays out, links styled only where they
// lead somewhere, and the look of the video and frame placeholders.
#pragma once

namespace korva::web {

extern const char* const kMasterCss;

}  // namespace korva::web
