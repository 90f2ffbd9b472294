// Pieces that the four poll builders and the vote handlers share: the tappable controls with
// their links (option box -> mark and vote button; vote button -> last choice and label), the
// counts and percentages, the growing bars and the texts.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/types.h"

namespace korva::win::polls {

// An option box or a vote button. Its tap fields (`idx`, `tipo`, `nr`, `hh`, `yy`, `fpollIDX`)
// are JSON values like every tap field; the objects it points at are weak handles.
class Control : public Rect {
 public:
  std::weak_ptr<DisplayObject> check;      // plain option box: its mark
  std::weak_ptr<Control> btn;              // option box: the poll's vote button
  std::weak_ptr<DisplayObject> fpollLast;  // vote button: the mark or box chosen last
  std::weak_ptr<DisplayObject> label;      // picture vote button: its "VOTAR" text
};

// A control of w x h centred on (x, y), inserted into `parent`.
std::shared_ptr<Control> newControl(Group& parent, double x, double y, double w, double h);

// The option counts `v1`..`v4` and their sum.
double count(const Json& item, int option);
double total(const Json& item);
// A count as the results write it ("12", "1.5").
std::string countText(double value);
// The whole percentage nearest to count / total x 100, halves going up, followed by "%";
// "0%" when the total is not above 0.
std::string percent(double count, double total);
// `usable` x count / total; 0 when the total is not above 0.
double barWidth(double count, double total, double usable);

// Starts a bar at width 2 and grows it to `width` in 600 ms with a bouncing ease-out, after
// `delayMs`.
void grow(const std::shared_ptr<Rect>& bar, double width, double delayMs);

// A text whose top-left corner is at (x, top), wrapped to `width` when above 0, in at most
// `maxLines` lines (0: as many as it takes).
std::shared_ptr<Text> textAt(Group* parent, const std::string& s, double x, double top,
                             double width, double size, const std::string& font, Color color,
                             int maxLines = 0);

// The most lines a poll's texts take: the plain poll grows with them, the picture poll has the
// picture's room only.
inline constexpr int kQuestionLines = 4;
inline constexpr int kOptionLines = 3;
inline constexpr int kPictureQuestionLines = 2;
inline constexpr int kSmallLines = 1;

// Type sizes of the polls.
inline constexpr double kQuestionSize = 18;
inline constexpr double kOptionSize = 15;
inline constexpr double kSmallSize = 12;
inline constexpr double kPercentSize = 16;

}  // namespace korva::win::polls
