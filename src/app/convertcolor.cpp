/*
 * Turns hexadecimal colour texts into fractions and shifts a colour until it stands out from what
 * lies behind it. Parsing gives the shared fallback grey as soon as a digit fails. The tinting
 * measures contrast through relative luminance and repeats that measurement for each candidate. No
 * state is kept between calls.
 */
#include "app/convertcolor.h"

#include <algorithm>
#include <cmath>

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
  for (int i = 0; i < 3; ++i) {
    int hi = hexDigit(digits[2 * i]), lo = hexDigit(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return fallback;
    // Integer division is the exact floor of the two-decimal value.
    v[i] = (hi * 16 + lo) * 100 / 255;
  }
  return {v[0] / 100.0, v[1] / 100.0, v[2] / 100.0, a};
}

namespace {

double linear(double v) {
  // std::clamp lets NaN through, so a non-finite channel becomes 0 here and the contrast stays a
  // finite number.
  v = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(Color c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

double contrast(Color a, Color b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color readable(Color c, Color background, double minRatio) {
  if (contrast(c, background) >= minRatio) return c;
  // At luminance 0.4 pure white still gives 1.05 / 0.45, about 2.33, so the default ratio is
  // within reach; a higher minRatio can end the loop at plain white or black.
  double toward = luminance(background) > 0.4 ? 0 : 1;
  Color tint = c;
  // Steps of 2 %: the first tint that reaches the ratio is as close to the colour as it gets.
  for (int step = 1; step <= 50; ++step) {
    double f = step / 50.0;
    tint.r = c.r + (toward - c.r) * f;
    tint.g = c.g + (toward - c.g) * f;
    tint.b = c.b + (toward - c.b) * f;
    if (contrast(tint, background) >= minRatio) break;
  }
  return tint;
}

}  // namespace korva::convertcolor
