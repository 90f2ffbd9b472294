/*
 * Checks how script text turns into commands, through parseScript() alone: no host is made and no
 * command is carried out. The result holds either the commands, with their kind, arguments and
 * line number, or an error with the line it came from. Two tables list accepted and rejected
 * lines, and a new command is covered by adding rows to them. The tests between them look at what
 * a single plain line cannot show: line counting, escapes and the order of JSON keys.
 */
#include "driver/script.h"

#include <gtest/gtest.h>

namespace korva::driver {
namespace {

// A row fills numbers or text, or neither. The notify row leaves both empty because its payload
// goes to the command's event.
struct Accepted {
  const char* line;
  CommandKind kind;
  std::vector<double> numbers;
  std::string text;
};

TEST(ScriptParser, AcceptsEveryCommand) {
  // Text arguments run to the end of the line: spaces inside are kept, spaces around are dropped.
  const Accepted cases[] = {
      {"wait 400", CommandKind::Wait, {400}, ""},
      {"wait 16.5", CommandKind::Wait, {16.5}, ""},
      {"tap 10 20.5", CommandKind::Tap, {10, 20.5}, ""},
      {"drag 187 500 187 100 300", CommandKind::Drag, {187, 500, 187, 100, 300}, ""},
      {"tap-text VER TODO", CommandKind::TapText, {}, "VER TODO"},
      {"tap-text  POSICIONES  ", CommandKind::TapText, {}, "POSICIONES"},
      {"key back", CommandKind::Key, {}, "back"},
      {"notify {\"type\":\"remote\"}", CommandKind::Notify, {}, ""},
      {"offline", CommandKind::Offline, {}, ""},
      {"online", CommandKind::Online, {}, ""},
      {"hold standingV2", CommandKind::Hold, {}, "standingV2"},
      {"release standingV2", CommandKind::Release, {}, "standingV2"},
      {"alert-button OK", CommandKind::AlertButton, {}, "OK"},
      {"shot out/home.png", CommandKind::Shot, {}, "out/home.png"},
      {"dump out/home.json", CommandKind::Dump, {}, "out/home.json"},
      {"quit", CommandKind::Quit, {}, ""},
      {"drag-hold 187 200 187 300 300", CommandKind::DragHold, {187, 200, 187, 300, 300}, ""},
      {"lift", CommandKind::Lift, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = parseScript(c.line);
    // Stops the whole test, since the lines below index into the commands.
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    ASSERT_EQ(parsed.commands.size(), 1u);
    const Command& cmd = parsed.commands[0];
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.line, 1);
    EXPECT_EQ(cmd.numbers, c.numbers);
    EXPECT_EQ(cmd.text, c.text);
  }
}

TEST(ScriptParser, SkipsBlankLinesAndCommentsAndCountsLines) {
  auto parsed = parseScript("# start\n\n  wait 100\r\n   # indented comment\ntap 1 2\n");
  ASSERT_FALSE(parsed.error);
  ASSERT_EQ(parsed.commands.size(), 2u);
  EXPECT_EQ(parsed.commands[0].line, 3);
  EXPECT_EQ(parsed.commands[1].line, 5);
}

TEST(ScriptParser, IconGlyphsAreWrittenAsEscapes) {
  auto parsed = parseScript("tap-text \\uf0c9 MENU \\u00e9 \\uzzzz \\ud800");
  ASSERT_FALSE(parsed.error);
  // U+F0C9 becomes the UTF-8 bytes EF 83 89 and U+00E9 becomes C3 A9. "zzzz" is not hexadecimal
  // and D800 is half of a surrogate pair, which has no UTF-8 form, so both stay as written.
  EXPECT_EQ(parsed.commands[0].text, "\xef\x83\x89 MENU \xc3\xa9 \\uzzzz \\ud800");
  EXPECT_EQ(escapeGlyphs("\xef\x83\x89 Jos\xc3\xa9"), "\\uf0c9 Jos\xc3\xa9");  // accents stay
}

TEST(ScriptParser, NotifyKeepsTheKeysInTheOrderWritten) {
  // Neither object has its keys in alphabetical order, so a parser that sorts them would fail
  // here.
  auto parsed = parseScript(R"(notify {"type":"remote","zeta":1,"alpha":{"b":2,"a":3}})");
  ASSERT_FALSE(parsed.error);
  EXPECT_EQ(parsed.commands[0].event.dump(), R"({"type":"remote","zeta":1,"alpha":{"b":2,"a":3}})");
}

TEST(ScriptParser, RejectsABadLineWithItsNumber) {
  const char* bad[] = {
      "jump 1 2",           // unknown command
      "wait",               // missing time
      "wait soon",          // not a number
      "wait -5",            // negative time
      "wait 5 6",           // too many
      "tap 10",             // one coordinate
      "tap 10 nan",         // not finite
      "drag 1 2 3 4",       // no time
      "drag 1 2 3 4 -1",    // negative time
      "tap-text",           // no text
      "key",                // no name
      "key back now",       // two names
      "notify",             // no event
      "notify {\"type\":",  // broken JSON
      "notify [1,2]",       // not an object
      "offline now",        // takes nothing
      "hold",               // no text
      "alert-button",       // no label
      "shot home.jpg",      // not a PNG
      "dump",               // no file
      "quit 0",             // takes nothing
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // The good line and the comment in front put the bad line at 3, so the number has to count
    // comments too.
    auto parsed = parseScript(std::string("wait 10\n# fine so far\n") + line + "\nwait 10\n");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->line, 3);
    EXPECT_FALSE(parsed.error->message.empty());
    // One bad line voids the whole script, the valid waits around it included, so a script with a
    // mistake never runs halfway.
    EXPECT_TRUE(parsed.commands.empty());
  }
}

}  // namespace
}  // namespace korva::driver
