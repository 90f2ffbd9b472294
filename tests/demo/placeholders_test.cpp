// Date formats, placeholder filling and document directives of the demo server.
#include "placeholders.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "directives.h"

namespace korva::demo {
namespace {

using namespace std::chrono;

sys_days day(int y, unsigned m, unsigned d) {
  return sys_days(year(y) / month(m) / d);
}

TEST(FormatDate, WritesSpanishNamesAndNumbers) {
  struct Case {
    sys_days date;
    const char* format;
    const char* expected;
  };
  // "-" drops the leading zero and "^" writes names in capitals, accents included. Sunday 7
  // September 2025 is 0 for %w and 7 for %u. An unknown letter, "^" on a number and a lone "%" at
  // the end stay as written.
  const Case cases[] = {
      {day(2024, 2, 29), "%Y-%m-%d", "2024-02-29"},
      {day(2024, 2, 29), "%A %-d de %B", "Jueves 29 de febrero"},
      {day(2024, 3, 2), "%^a %-d %^b", "SÁB 2 MAR"},
      {day(2024, 3, 2), "%^A %-m/%y", "SÁBADO 3/24"},
      {day(2025, 9, 7), "%a %d %b", "Dom 07 sep"},
      {day(2025, 9, 7), "%w %u", "0 7"},
      {day(2025, 1, 1), "100%% %q %-q %^Y", "100% %q %-q %^Y"},
      {day(2025, 1, 1), "fin %", "fin %"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDate(c.date, c.format), c.expected) << c.format;
}

TEST(FillPlaceholders, FillsDatesAroundTodayAndTheBase) {
  // The day before a leap day: +1 gives 29 February and +2 gives 1 March. 28 February is day 59 of
  // the year, so -59 lands on 31 December 2023.
  const FillContext context{"http://127.0.0.1:8123", day(2024, 2, 28)};
  struct Case {
    const char* text;
    const char* expected;
  };
  // Without a format the date is written as year, month and day. An unknown name, an offset that
  // is no number and a missing "}}" leave the text untouched, and of doubled braces only the inner
  // pair is filled.
  const Case cases[] = {
      {"{{DATE:+1}}", "2024-02-29"},
      {"{{DATE:+2:%-d %^b}}", "1 MAR"},
      {"{{DATE:-59:%d/%m/%Y}}", "31/12/2023"},
      {"{{DATE:0:%A}}", "Miércoles"},
      {"{{BASE}}/files/fotos/a.jpg", "http://127.0.0.1:8123/files/fotos/a.jpg"},
      {"{{DATE:+0}}{{DATE:+1}}", "2024-02-282024-02-29"},
      {"{{OTRO}} y {{DATE:x:%Y}} {{DATE:+1", "{{OTRO}} y {{DATE:x:%Y}} {{DATE:+1"},
      {"{{{{BASE}}}}", "{{http://127.0.0.1:8123}}"},
      {"sin nada", "sin nada"},
  };
  for (const Case& c : cases) EXPECT_EQ(fillPlaceholders(c.text, context), c.expected) << c.text;
}

TEST(ParseIsoDate, AcceptsOnlyRealDates) {
  EXPECT_EQ(parseIsoDate("2024-02-29"), day(2024, 2, 29));
  // In turn: no leap year, no such month, a month of one digit, no dashes, nothing at all, and a
  // letter in the day.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-2-01", "20240201", "", "2024-02-3x"}) {
    EXPECT_FALSE(parseIsoDate(bad).has_value()) << bad;
  }
}

TEST(ExpandDirectives, NumbersAndUntouchedTexts) {
  const auto today = day(2024, 5, 10);
  // The wrapper object is replaced by its value; text that is no number stays a string. Comparing
  // parsed documents ignores spacing and key order.
  EXPECT_EQ(nlohmann::json::parse(expandDirectives(R"({"dia": {"$number": "7"},
      "x": {"$number": "2.5"}, "y": {"$number": "siete"}})",
                                                   today)),
            nlohmann::json::parse(R"({"dia": 7, "x": 2.5, "y": "siete"})"));
  const std::string plain = "{ \"a\" :  1 }";
  EXPECT_EQ(expandDirectives(plain, today), plain);  // no directive: the editor's layout stays
  // Names a directive but is not complete JSON, so it must come back unchanged.
  const std::string broken = "{\"$number\": ";
  EXPECT_EQ(expandDirectives(broken, today), broken);
  // A document nested past the reading bound is served as it is.
  const std::string deep =
      "{\"$number\": \"1\", \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_EQ(expandDirectives(deep, today), deep);
  // This object ends up with 6001 keys and is returned as it is, directive included. The array
  // below has 6001 elements and is still expanded, so the bound on keys does not apply to array
  // elements.
  std::string flood = "{\"dia\": {\"$number\": \"7\"}";
  for (int i = 0; i < 6000; ++i) flood += ", \"k" + std::to_string(i) + "\": 0";
  flood += "}";
  EXPECT_EQ(expandDirectives(flood, today), flood);
  std::string list = "{\"dia\": {\"$number\": \"7\"}, \"l\": [0";
  for (int i = 0; i < 6000; ++i) list += ", 0";
  list += "]}";
  EXPECT_NE(expandDirectives(list, today), list);  // a long array is fine
}

TEST(ExpandDirectives, CalendarFollowsTheRealMonths) {
  // Today is the last day of March 2024; the games fall on 29 February and 1 April.
  const std::string text = R"({"all": {"$calendar": {"games": [
      {"day": -31, "nr": "1"}, {"day": "+1", "nr": "2"}, {"day": 1, "nr": "3"},
      {"nr": "sin dia"}]}}})";
  const auto all = nlohmann::json::parse(expandDirectives(text, day(2024, 3, 31)))["all"];
  // The months run from the first game to the last, so March is there without a game. The game
  // without a day adds no month.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["mes"], "FEBRERO 2024");
  // The index counts from 0 and tells which entry is today's month; the check below shows that the
  // second entry does not carry it.
  EXPECT_EQ(all[0]["mesidx"], 2);  // March
  EXPECT_FALSE(all[1].contains("mesidx"));
  // Monday counts as 2, so Thursday is 5 and Friday 6.
  const int offsets[] = {5, 6, 2};  // 1 Feb is a Thursday, 1 Mar a Friday, 1 Apr a Monday
  const size_t lengths[] = {29, 31, 30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i]["offset"], offsets[i]);
    EXPECT_EQ(all[i]["days"].size(), lengths[i]);
  }
  // Days are indexed from 0, so 28 is the 29th: 31 March minus 31 days.
  const auto& leapDay = all[0]["days"][28];
  EXPECT_EQ(leapDay["d"], "Jueves 29 de febrero");
  ASSERT_EQ(leapDay["g"].size(), 1u);
  // The relative "day" is gone and the real date stands in "d"; the other fields are kept.
  EXPECT_EQ(leapDay["g"][0], nlohmann::json::parse(R"({"nr": "1", "d": "2024-02-29"})"));
  // The text "+1" and the number 1 mean the same day, so both games land on 1 April.
  const auto& april1 = all[2]["days"][0]["g"];
  ASSERT_EQ(april1.size(), 2u);
  EXPECT_EQ(april1[0]["nr"], "2");  // games of a day keep the document's order
  EXPECT_EQ(april1[1]["nr"], "3");
  // A day without games has an empty list rather than no list.
  EXPECT_TRUE(all[1]["days"][30]["g"].empty());
}

TEST(ExpandDirectives, CalendarWithoutGamesIsTodaysMonth) {
  // The "mes" given here replaces the default form, which would be in capitals and with the year.
  const auto all = nlohmann::json::parse(
      expandDirectives(R"({"all": {"$calendar": {"mes": "%B"}}})", day(2023, 2, 14)))["all"];
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["mes"], "febrero");
  // Today's month is looked up in the list of months, not the calendar year: February 2023 is
  // index 1 here.
  EXPECT_EQ(all[0]["mesidx"], 1);
  EXPECT_EQ(all[0]["days"].size(), 28u);
}

}  // namespace
}  // namespace korva::demo
