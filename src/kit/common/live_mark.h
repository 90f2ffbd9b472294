// The mark of a game in progress that has points: a small dot and "EN VIVO" in the live red,
// under the score on the home strip, the calendar's game slot and the box score header. A live
// game without points keeps the live badge picture instead.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win {

// The red of everything live: the badge picture, the mark, a changed score's flash.
inline constexpr Color kLiveRed{0.9, 0.1, 0.12, 1};
inline constexpr const char* kLiveWord = "EN VIVO";

// Whether a game's points make it a scored one: either side not the text "0".
bool hasPoints(const std::string& homePoints, const std::string& visitorPoints);

// The mark centred on (x, y), `size` the type size of its word: a group named "liveMark" with
// the dot (a circle) and the word; fields `nr` (the game) and `live` "Y" for scripts.
std::shared_ptr<Group> liveMark(double x, double y, const Json& nr, double size = 10);

// A 600 ms flash of a score that changed: a rounded live-red highlight over the score's ink that
// fades out and then removes itself. Without a layer it goes just behind the score in its group;
// with one (for groups whose elements are found by their place) it goes in front, into `layer`.
void flashScore(Text& score, Group* layer = nullptr);
inline constexpr double kScoreFlashMs = 600;

}  // namespace korva::win
