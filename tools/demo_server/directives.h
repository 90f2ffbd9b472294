#pragma once
// Document directives: JSON values that the demo server expands after filling placeholders,
// for the parts of a document that hang on the real calendar.
//
//   {"$number": "7"}     the number 7 (a text that is not a number stays a text)
//   {"$calendar": {      the calendar's month list: every month from the earliest to the latest of
//     "mes": "%^B %Y",   today and the games' dates; each month {"mes", "offset" (weekday of the
//     "label": "...",    1st, 1 = Sunday), "days": [{"d": label, "g": [games]}]}, the first one
//     also "date": "%Y-%m-%d",  with "mesidx" (index from 1 of today's month). Each game's "day"
//     "games": [...]}}   (days from today) becomes "d" (its date in the "date" format).
//
// Formats are those of formatDate (placeholders.h).
#include <chrono>
#include <string>

namespace korva::demo {

// The text with its directives expanded; the text unchanged when it holds none or is not JSON.
std::string expandDirectives(const std::string& text, std::chrono::sys_days today);

}  // namespace korva::demo
