/*
 * Fills {{BASE}} and {{DATE...}} placeholders in document text with a base address and dates
 * written in Spanish. fillPlaceholders and fillFixed both run the fillWith scanner and differ in
 * the callback that turns the text between the braces into a replacement, or into nothing when the
 * braces should stay. For real dates that callback is fillOne, which parses the day offset, adds
 * it to the context's today and formats through writeDate. placeholderProblem walks the same
 * grammar without filling anything and also relies on writeDate to spot unknown directives.
 */
#include "placeholders.h"

#include <array>
#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>

namespace korva::demo {
namespace {

using namespace std::chrono;

// Weekdays from Sunday, months from January.
constexpr std::array<const char*, 7> kDay = {"Domingo", "Lunes",   "Martes", "Miércoles",
                                             "Jueves",  "Viernes", "Sábado"};
constexpr std::array<const char*, 7> kDayShort = {"Dom", "Lun", "Mar", "Mié", "Jue", "Vie", "Sáb"};
// The capitals are stored rather than computed: a byte-wise toupper would leave the accented
// letters of MIÉRCOLES and SÁBADO small. Entries must keep the order of kDay, since the same index
// picks from either table.
constexpr std::array<const char*, 7> kDayUpper = {"DOMINGO", "LUNES",   "MARTES", "MIÉRCOLES",
                                                  "JUEVES",  "VIERNES", "SÁBADO"};
constexpr std::array<const char*, 7> kDayShortUpper = {"DOM", "LUN", "MAR", "MIÉ",
                                                       "JUE", "VIE", "SÁB"};
constexpr std::array<const char*, 12> kMonth = {"enero",      "febrero", "marzo",     "abril",
                                                "mayo",       "junio",   "julio",     "agosto",
                                                "septiembre", "octubre", "noviembre", "diciembre"};
constexpr std::array<const char*, 12> kMonthShort = {"ene", "feb", "mar", "abr", "may", "jun",
                                                     "jul", "ago", "sep", "oct", "nov", "dic"};
constexpr std::array<const char*, 12> kMonthUpper = {
    "ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
    "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
constexpr std::array<const char*, 12> kMonthShortUpper = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                                          "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};

// The width is a minimum: 7 becomes "07" with width 2 and stays "7" with width 1, and a longer
// number is not cut.
std::string padded(unsigned value, int width) {
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  return digits;
}

// Parses "+3", "-2", "0"; nothing for anything else or an absurd offset.
std::optional<int> parseOffset(std::string_view text) {
  // from_chars accepts a leading minus but not a plus, so the plus is dropped first; a lone "+"
  // then fails as empty.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping early counts as failure, so "3x" is rejected although from_chars reads the 3. A
  // number too large for int comes back as an error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // About a hundred years either way.
  if (value < -36600 || value > 36600) return std::nullopt;
  return value;
}

// Returning nothing makes fillWith keep the braces. An unknown format directive does not count as
// malformed here: the date is still filled, with that directive copied through. A change to this
// grammar needs the same change in placeholderProblem.
std::optional<std::string> fillOne(std::string_view inner, const FillContext& context) {
  if (inner == "BASE") return context.base;
  constexpr std::string_view kDate = "DATE:";
  if (inner.substr(0, kDate.size()) != kDate) return std::nullopt;
  inner.remove_prefix(kDate.size());
  // Only the first colon separates offset from format, so the format may hold colons itself. In
  // "DATE:+3" none is left after the prefix, so the whole rest is the offset and the default
  // format applies.
  const size_t colon = inner.find(':');
  const auto offset = parseOffset(inner.substr(0, colon));
  if (!offset) return std::nullopt;
  const std::string_view format =
      colon == std::string_view::npos ? std::string_view("%Y-%m-%d") : inner.substr(colon + 1);
  return formatDate(context.today + days(*offset), format);
}

}  // namespace

namespace {

// Writes the date; the first directive it does not know goes to `unknown` (when given).
std::string writeDate(sys_days day, std::string_view format, std::string* unknown) {
  const year_month_day date(day);
  // c_encoding gives 0 for Sunday, matching the weekday tables. Months count from 1, so June (6)
  // becomes index 5.
  const unsigned weekdayIndex = weekday(day).c_encoding();
  const unsigned monthIndex = static_cast<unsigned>(date.month()) - 1;
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      if (format[i] == '%' && unknown && unknown->empty()) *unknown = "%";
      out += format[i];
      continue;
    }
    char flag = 0;
    size_t at = i + 1;
    // A flag needs a directive after it; in a format ending in "%-" the dash itself is taken as
    // the directive and turns out unknown. From here on `at` is the index of the directive
    // character.
    if ((format[at] == '^' || format[at] == '-') && at + 1 < format.size()) flag = format[at++];
    const char directive = format[at];
    std::string piece;
    bool known = true;
    switch (directive) {
      case 'Y':
        piece = std::to_string(static_cast<int>(date.year()));
        break;
      case 'y':
        piece = padded(static_cast<unsigned>(static_cast<int>(date.year()) % 100), 2);
        break;
      case 'm':
        piece = padded(static_cast<unsigned>(date.month()), flag == '-' ? 1 : 2);
        break;
      case 'd':
        piece = padded(static_cast<unsigned>(date.day()), flag == '-' ? 1 : 2);
        break;
      case 'A':
        piece = (flag == '^' ? kDayUpper : kDay)[weekdayIndex];
        break;
      case 'a':
        piece = (flag == '^' ? kDayShortUpper : kDayShort)[weekdayIndex];
        break;
      case 'B':
        piece = (flag == '^' ? kMonthUpper : kMonth)[monthIndex];
        break;
      case 'b':
        piece = (flag == '^' ? kMonthShortUpper : kMonthShort)[monthIndex];
        break;
      case 'w':
        piece = std::to_string(weekdayIndex);
        break;
      case 'u':
        piece = std::to_string(weekday(day).iso_encoding());
        break;
      case '%':
        piece = "%";
        break;
      default:
        known = false;
    }
    // A flag only belongs to the directives it changes.
    const bool flagFits =
        flag == 0 ||
        (flag == '^' && std::string_view("AaBb").find(directive) != std::string_view::npos) ||
        (flag == '-' && (directive == 'm' || directive == 'd'));
    if (!known || !flagFits) {
      // The length spans percent sign, flag and directive, so "%-Q" is reported whole. Later
      // unknown directives find the string already filled and leave it alone.
      if (unknown && unknown->empty()) *unknown = std::string(format.substr(i, at - i + 1));
      // Copies just the percent sign; the loop resumes at the character after it, so "%Q" comes
      // out unchanged.
      out += format[i];
      continue;
    }
    out += piece;
    // Skips flag and directive. For "%-d/%m" on 7 June, i goes from 0 to 2, the loop steps on to
    // the slash, and the result is "7/06".
    i = at;
  }
  return out;
}

}  // namespace

std::string formatDate(sys_days day, std::string_view format) {
  return writeDate(day, format, nullptr);
}

std::optional<std::string> unknownDateDirective(std::string_view format) {
  std::string unknown;
  // Which day is passed does not matter, since whether a directive is known depends on the format
  // alone.
  writeDate(sys_days{}, format, &unknown);
  if (unknown.empty()) return std::nullopt;
  return unknown;
}

std::optional<std::string> placeholderProblem(std::string_view inner) {
  if (inner == "BASE") return std::nullopt;
  constexpr std::string_view kDate = "DATE:";
  if (inner.substr(0, kDate.size()) != kDate)
    return "unknown placeholder {{" + std::string(inner) + "}}";
  inner.remove_prefix(kDate.size());
  const size_t colon = inner.find(':');
  // Follows the checks of fillOne in the same order, so a placeholder reported here for its name
  // or offset is one that fillOne leaves unfilled.
  if (!parseOffset(inner.substr(0, colon)))
    return "bad day offset \"" + std::string(inner.substr(0, colon)) + "\" (e.g. +3, -2, 0)";
  if (colon == std::string_view::npos) return std::nullopt;
  if (auto d = unknownDateDirective(inner.substr(colon + 1)))
    return "unknown date directive \"" + *d + "\"";
  return std::nullopt;
}

namespace {

// Every "{{INNER}}" for which `fill` has a text replaced by that text.
template <class Fill>
std::string fillWith(std::string_view text, const Fill& fill) {
  std::string out;
  out.reserve(text.size() + 64);
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find("{{", pos);
    if (open == std::string_view::npos) break;
    const size_t close = text.find("}}", open + 2);
    // An opening without a closing pair ends the scan, and the rest is copied as it stands after
    // the loop.
    if (close == std::string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    if (std::optional<std::string> filled = fill(text.substr(open + 2, close - open - 2))) {
      // The replacement goes straight to the output and is not scanned again, so braces inside it
      // are not expanded.
      out += *filled;
      pos = close + 2;
    } else {
      // Not ours: keep the braces and look for a placeholder after them.
      out.append("{{");
      // Moving past the opening braces only, not the closing ones, lets "{{{{BASE}}" keep its
      // first pair and still fill the {{BASE}} that follows.
      pos = open + 2;
    }
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace

std::string fillPlaceholders(std::string_view text, const FillContext& context) {
  return fillWith(text, [&](std::string_view inner) { return fillOne(inner, context); });
}

std::string fillFixed(std::string_view text, std::string_view base, std::string_view date) {
  return fillWith(text, [&](std::string_view inner) -> std::optional<std::string> {
    if (inner == "BASE") return std::string(base);
    // Looser than fillOne: the prefix is enough, so offset and format are not checked.
    if (inner.substr(0, 4) == "DATE") return std::string(date);
    return std::nullopt;
  });
}

std::string fixedDocument(const std::filesystem::path& file, std::string_view base,
                          std::string_view date) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. A stream that failed to open yields no characters, hence the empty text.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return fillFixed(text, base, date);
}

std::optional<sys_days> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t length) -> std::optional<int> {
    int value = 0;
    const char* begin = text.data() + from;
    auto [end, error] = std::from_chars(begin, begin + length, value);
    // All characters of the field must be digits that from_chars consumes, so "2025-6 -07" fails
    // on its month.
    if (error != std::errc() || end != begin + length) return std::nullopt;
    return value;
  };
  const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  const year_month_day date{year(*y), month(static_cast<unsigned>(*m)),
                            day(static_cast<unsigned>(*d))};
  // Must come before the conversion, which would roll an impossible day over: 2025-02-30 would
  // turn into 2 March.
  if (!date.ok()) return std::nullopt;
  return sys_days(date);
}

sys_days localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so 125 and 5 mean June 2025. Local fields are
  // used because the UTC date can differ around midnight.
  return sys_days(year_month_day{year(local.tm_year + 1900),
                                 month(static_cast<unsigned>(local.tm_mon + 1)),
                                 day(static_cast<unsigned>(local.tm_mday))});
}

}  // namespace korva::demo
