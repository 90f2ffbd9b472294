// Colour conversions, icon glyphs, touch swallowing and the application configuration.
#include "app/app.h"
#include "app/config.h"
#include "app/convertcolor.h"
#include "app/fa.h"
#include "fixture.h"

namespace korva::testing {
namespace {

class Helpers : public AppTest {};

// Near comparison by EXPECT_DOUBLE_EQ, so a quotient such as 210 / 255.0 need not match to the
// last bit. Its failures are not fatal: the test goes on and the other channels are still
// compared.
void expectColor(const Color& c, double r, double g, double b, double a = 1) {
  EXPECT_DOUBLE_EQ(c.r, r);
  EXPECT_DOUBLE_EQ(c.g, g);
  EXPECT_DOUBLE_EQ(c.b, b);
  EXPECT_DOUBLE_EQ(c.a, a);
}

TEST_F(Helpers, HexColorKeepsTheFullFraction) {
  expectColor(globals().hexColor("#cccccc"), 0.8, 0.8, 0.8);
  expectColor(globals().hexColor("#800080"), 128 / 255.0, 0, 128 / 255.0);
  expectColor(globals().hexColor("#FFd200"), 1, 210 / 255.0, 0);
}

TEST_F(Helpers, HexColorFallsBackOnMalformedValues) {
  // Each value breaks the form in its own way: length, missing or doubled sign, trailing space,
  // digits out of range. "#-12345" has the right length, but its minus sign must not be read as
  // part of a number.
  for (const char* bad :
       {"", "#ccc", "cccccc", "#cccccc ", "#gggggg", "#12345", "##cccccc", "#-12345"}) {
    EXPECT_EQ(globals().hexColor(bad), kFallbackColor) << bad;
  }
  auto notes = logged("note");
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back()["message"], "The hex value must be passed in the form of #XXXXXX");
}

TEST_F(Helpers, HexRoundsDownToTwoDecimals) {
  expectColor(convertcolor::hex("#cccccc"), 0.8, 0.8, 0.8);
  expectColor(convertcolor::hex("cccccc"), 0.8, 0.8, 0.8);
  // 128 / 255 is 0.50196, cut to 0.50 here, while hexColor above keeps the full fraction. 204 /
  // 255 is 0.8 already, so the cut must leave it at 0.8 and not slip to 0.79.
  expectColor(convertcolor::hex("#800080"), 0.5, 0, 0.5);
  expectColor(convertcolor::hex("#ffffff"), 1, 1, 1);
  // An alpha of 50 is read as a percentage and gives 0.5. 1 and 0.3 are taken as fractions, so 1
  // means opaque and not one per cent.
  expectColor(convertcolor::hex("#cccccc", 50), 0.8, 0.8, 0.8, 0.5);
  expectColor(convertcolor::hex("#cccccc", 1), 0.8, 0.8, 0.8, 1);
  expectColor(convertcolor::hex("#cccccc", 0.3), 0.8, 0.8, 0.8, 0.3);
  expectColor(convertcolor::hex("#cc#cc#cc"), 0.8, 0.8, 0.8);
}

TEST_F(Helpers, HexFallsBackOnMalformedValues) {
  for (const char* bad : {"", "#ccc", "#zzzzzz", "#12 456"})
    EXPECT_EQ(convertcolor::hex(bad), kFallbackColor) << bad;
  // The alpha argument still applies when the colour is malformed: the fallback's channels come
  // with 50 turned into 0.5.
  Color c = convertcolor::hex("#xyz", 50);
  expectColor(c, kFallbackColor.r, kFallbackColor.g, kFallbackColor.b, 0.5);
}

TEST_F(Helpers, TeamColoursTooCloseToTheirGroundGetALighterTint) {
  const Color page{15 / 255.0, 15 / 255.0, 15 / 255.0, 1},
      row{30 / 255.0, 30 / 255.0, 30 / 255.0, 1};
  const Color light{0.97, 0.97, 0.97, 1};
  struct Case {
    const char* colour;
    Color ground;
    bool kept;  // the colour is readable as it is
  } cases[] = {
      {"#1b1b1b", page, false},  // the Cebras' near-black on the team page
      {"#1b1b1b", row, false},   {"#111111", row, false}, {"#2b2b2b", row, false},
      {"#3c1053", page, true},  // a dark purple still stands out enough
      {"#8b0000", page, true},   {"#c8102e", row, true},  {"#ffffff", page, true},
      {"#f2f2f2", light, false},  // on a light ground the tint goes darker
      {"zzz", page, true},        // a malformed colour's fallback is left as it is
  };
  for (const Case& c : cases) {
    Color colour = convertcolor::hex(c.colour, 0.9);
    Color shown = convertcolor::readable(colour, c.ground);
    // Kept rows need only 1.0, the ratio of a colour with itself, because the fallback of a
    // malformed colour is left alone whatever its contrast. The other rows must reach 1.5.
    EXPECT_GE(convertcolor::contrast(shown, c.ground), c.kept ? 1.0 : 1.5) << c.colour;
    if (c.kept) {
      if (convertcolor::contrast(colour, c.ground) >= 1.5) {
        EXPECT_EQ(shown, colour) << c.colour;
      }
      continue;
    }
    // A row marked as not kept has to start below 1.5, or it would not exercise the tint. The
    // result must then land between 1.5 and 1.7: readable, yet moved no further than needed.
    EXPECT_LT(convertcolor::contrast(colour, c.ground), 1.5) << c.colour;
    EXPECT_GE(convertcolor::contrast(shown, c.ground), 1.5) << c.colour;
    EXPECT_LT(convertcolor::contrast(shown, c.ground), 1.7) << c.colour << ": the nearest tint";
    bool lighter = shown.r > colour.r && shown.g > colour.g && shown.b > colour.b;
    // The grounds used are greys, so red alone tells dark from light: 15 / 255 asks for a tint
    // lighter in all three channels, 0.97 for one that is not.
    EXPECT_EQ(lighter, c.ground.r < 0.5) << c.colour;
    // Tinting changes the channels but must carry over the alpha given to hex above.
    EXPECT_EQ(shown.a, 0.9) << c.colour;
  }
  // Black on white gives the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and equal colours give
  // the smallest, 1.
  EXPECT_DOUBLE_EQ(convertcolor::contrast({0, 0, 0, 1}, {1, 1, 1, 1}), 21);
  EXPECT_DOUBLE_EQ(convertcolor::contrast(page, page), 1);
}

TEST_F(Helpers, GradientPaintsAndBarColours) {
  const Globals& g = globals();
  EXPECT_EQ(g.pinkflavour.kind, Paint::Kind::Gradient);
  expectColor(g.pinkflavour.color, 128 / 255.0, 0, 128 / 255.0);
  expectColor(g.pinkflavour.color2, 1, 192 / 255.0, 203 / 255.0);
  EXPECT_EQ(g.paintRed.direction, "right");
  EXPECT_EQ(g.coal.direction, "left");
  expectColor(g.acolorAt(8), 203 / 255.0, 20 / 255.0, 22 / 255.0);
  expectColor(g.acolorAt(7), 0.2, 0.2, 0.2, 0.9);
  // Indexes 0 and 11 both give the colour of index 1, so callers get a usable colour there too.
  EXPECT_EQ(g.acolorAt(0), g.acolorAt(1));
  EXPECT_EQ(g.acolorAt(11), g.acolorAt(1));
}

TEST_F(Helpers, IconGlyphs) {
  EXPECT_EQ(fa::none, " ");
  EXPECT_EQ(fa::calendar, fa::fa_calendar_o);
  EXPECT_EQ(fa::calendar, fa::fa_calendar);
  EXPECT_EQ(fa::docs, fa::fa_file_text_o);
  EXPECT_EQ(fa::back, "\xEF\x84\x84");   // U+F104
  EXPECT_EQ(fa::tropy, "\xEF\x82\x91");  // U+F091
}

TEST_F(Helpers, ReturnTrueSwallowsTapsAndTouchesWhileInvisible) {
  auto below = (h.runtime().stage()).addRect(50, 50, 100, 100);
  int belowTaps = 0;
  below->onTap = [&](TapEvent&) { return ++belowTaps, true; };
  // Added after `below` with the same rectangle, so it lies over it. Being invisible, it catches
  // the tap only through the flag that returnTrue sets.
  auto bar = (h.runtime().stage()).addRect(50, 50, 100, 100);
  bar->visible = false;
  app::returnTrue(*bar);
  EXPECT_TRUE(bar->hitTestableWhenHidden);
  h.tap(50, 50);
  EXPECT_EQ(belowTaps, 0);
  TouchEvent touch;
  EXPECT_TRUE(bar->onTouch(touch));
  // Without an argument returnTrue hands back a listener to attach elsewhere, instead of changing
  // an object.
  TapListener listener = app::returnTrue();
  TapEvent tap;
  EXPECT_TRUE(listener(tap));
}

TEST_F(Helpers, ApplicationConfiguration) {
  Settings s;
  s.packageId = "org.example.korva";
  AppConfig c = appConfig(s);
  EXPECT_EQ(c.displayName, "KORVA");
  EXPECT_EQ(c.version, "5.0.0");
  EXPECT_EQ(c.fps, 60);
  EXPECT_EQ(c.buildMode, "release");
  EXPECT_EQ(c.packageId, "org.example.korva");
  EXPECT_EQ(c.notificationTypes, (std::vector<std::string>{"badge", "sound", "alert"}));
  EXPECT_EQ(c.imageSuffix(1), "");
  // The steps lie at the halves and include them: 1.5 already takes the "@2x" pictures, 2.4 still
  // does, and 2.5 moves on to "@3x".
  EXPECT_EQ(c.imageSuffix(1.5), "@2x");
  EXPECT_EQ(c.imageSuffix(2.4), "@2x");
  EXPECT_EQ(c.imageSuffix(2.5), "@3x");
  EXPECT_EQ(c.toJson()["displayName"], "KORVA");
}

}  // namespace
}  // namespace korva::testing
