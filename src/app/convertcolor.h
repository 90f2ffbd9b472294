// Service colours ("#RRGGBB", hash signs optional) as colour fractions rounded down to two
// decimals, for the team colours of the box score and the team page.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

namespace korva::convertcolor {

// The value of one hexadecimal digit, -1 for any other character.
int hexDigit(char c);

// Every "#" is removed and the first three pairs of characters are read as hexadecimal; each
// value is floor(100 * n / 255) / 100. Without an alpha the result's alpha is 1; an alpha
// above 1 is taken as a percentage (50 gives 0.5), one up to 1 as it is. Fewer than three
// hexadecimal pairs give the fixed fallback colour (kFallbackColor of globals, with the alpha).
Color hex(const std::string& text, std::optional<double> alpha = std::nullopt);

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white), from their
// relative luminances as screens show them.
double contrast(Color a, Color b);

// The team colour `c` as drawn on `background`: itself when their contrast ratio is at least
// `minRatio`, else the nearest tint of it (mixed toward white on a dark background, toward black
// on a light one) that reaches the ratio, so that a bar, marker or disc in a colour close to the
// page's greys still shows. The alpha is kept.
Color readable(Color c, Color background, double minRatio = 1.5);

}  // namespace korva::convertcolor
