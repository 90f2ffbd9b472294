// The colours and type sizes that the bars and rows of every screen share.
#pragma once

#include "platform/types.h"

namespace korva::win::style {

// Channels run from 0 to 1, so a grey on the 0 to 255 scale is divided by 255: 25 becomes about
// 0.098. The last value is the opacity.
inline constexpr Color kBarGrey{25 / 255.0, 25 / 255.0, 25 / 255.0, 1};
inline constexpr Color kRowGrey{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kMidGrey{0.5, 0.5, 0.5, 1};
inline constexpr Color kLabelGrey{0.6, 0.6, 0.6, 1};
inline constexpr Color kBandGrey{45 / 255.0, 45 / 255.0, 45 / 255.0, 1};
// White at 8 % opacity: it lightens whatever lies under it instead of having a fixed grey.
inline constexpr Color kHairline{1, 1, 1, 0.08};
inline constexpr Color kToastGrey{0.7, 0.7, 0.7, 1};

inline constexpr double kBarTitleSize = 24;
inline constexpr double kBarGlyphSize = 30;
inline constexpr double kMenuGlyphSize = 20;
inline constexpr double kToastTextSize = 20;
inline constexpr double kHeadingSize = 18;
inline constexpr double kLabelSize = 12;
inline constexpr double kCellSize = 15;
inline constexpr double kRowGlyphSize = 24;

}  // namespace korva::win::style
