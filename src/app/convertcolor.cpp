/*
 * Turns service colour texts into fractions cut to two decimals, with one grey as the answer to
 * unreadable text.
 */
#include "app/convertcolor.h"

#include "app/globals.h"

namespace korva::convertcolor {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color hex(const std::string& text, std::optional<double> alpha) {
  std::string digits;
  for (char c : text)
    if (c != '#') digits.push_back(c);
  double a = 1;
  if (alpha) a = *alpha > 1 ? *alpha / 100 : *alpha;
  Color fallback = kFallbackColor;
  fallback.a = a;
  if (digits.size() < 6) return fallback;
  int v[3];
  // Characters past the sixth are ignored. "#CB1416" holds 203, 20 and 22, which become 79, 7 and
  // 8, so 0.79, 0.07 and 0.08.
  for (int i = 0; i < 3; ++i) {
    int hi = hexDigit(digits[2 * i]), lo = hexDigit(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return fallback;
    // Integer division is the exact floor of the two-decimal value.
    v[i] = (hi * 16 + lo) * 100 / 255;
  }
  return {v[0] / 100.0, v[1] / 100.0, v[2] / 100.0, a};
}

}  // namespace korva::convertcolor
