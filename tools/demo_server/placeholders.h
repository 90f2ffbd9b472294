#pragma once
// Placeholders that the demo server fills in documents as it serves them.
//
//   {{BASE}}               the server's own base address, "http://127.0.0.1:PORT"
//   {{DATE:OFFSET:FORMAT}} the date OFFSET days from today (e.g. +3, -2, 0) written with FORMAT;
//   {{DATE:OFFSET}}        the same written as %Y-%m-%d
//
// FORMAT directives: %Y year, %y two-digit year, %m and %d zero-padded month and day, %-m and
// %-d without padding, %A / %a Spanish weekday ("Sábado" / "Sáb"), %B / %b Spanish month
// ("junio" / "jun"), %^A %^a %^B %^b the same in capitals, %w weekday 0-6 from Sunday, %u
// weekday 1-7 from Monday, %% a percent sign. Anything else is copied as it stands.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korva::demo {

struct FillContext {
  std::string base;             // "http://127.0.0.1:PORT"
  std::chrono::sys_days today;  // the day that offset 0 means
};

std::string formatDate(std::chrono::sys_days day, std::string_view format);

// The first directive of `format` that formatDate does not know (e.g. "%Q", or a lone "%" at
// the end), copied as it stands when the date is written; nothing when every one is known.
std::optional<std::string> unknownDateDirective(std::string_view format);

// Why "{{INNER}}" would be left as it stands, or filled with a date that keeps a directive
// unwritten: an unknown name, a malformed or absurd offset, an unknown format directive.
// Nothing when the placeholder is filled as intended.
std::optional<std::string> placeholderProblem(std::string_view inner);

// Replaces every known placeholder; unknown or malformed ones stay as they are.
std::string fillPlaceholders(std::string_view text, const FillContext& context);

// The same with fixed texts, for tests and benchmarks whose documents must not move with the
// calendar: {{BASE}} becomes `base` and every {{DATE...}} the text `date`.
std::string fillFixed(std::string_view text, std::string_view base, std::string_view date);
// The document at `file` filled by fillFixed; an empty text when it cannot be read.
std::string fixedDocument(const std::filesystem::path& file, std::string_view base,
                          std::string_view date);

// "YYYY-MM-DD" -> day; nothing for any other text or an impossible date.
std::optional<std::chrono::sys_days> parseIsoDate(std::string_view text);

// The machine's local date.
std::chrono::sys_days localToday();

}  // namespace korva::demo
