// The chrome and the picture completions of `win`.
#include <fstream>

#include "app/fa.h"
#include "kit/common/names.h"
#include "kit/win.h"
#include "screen_fixture.h"

namespace korva::testing {
namespace {

// Drives the drawing helpers of `win` on a headless 375 x 667 stage. The constructor answers the
// photo folder with a tiny PNG, so picture() can run a request to its end and hand back the
// finished group, and layers() turns that group's children into strings that a test compares in
// drawing order.
class KitTest : public ScreenTest {
 protected:
  KitTest() { h.http().route("/files/fotos/", testing::kTinyPng); }
  // A row group on the stage with one picture request of `kind` completed and faded in (its
  // placeholder gone).
  std::shared_ptr<Group> picture(const std::string& kind, const Json& item, double ww, double hh,
                                 win::Completion c = win::Completion::Net) {
    // The file name is the same in every call, so within one test the first call downloads p.jpg
    // and later ones can find it in the temporary folder. Both ways must return true and end with
    // the same layers.
    auto g = (h.runtime().stage()).addGroup();
    win::Picture p;
    p.file = "p.jpg";
    p.ww = ww;
    p.hh = hh;
    p.centre = {187.5, 300};
    p.group = g;
    p.idx = 4;
    p.item = item;
    p.kind = kind;
    EXPECT_TRUE(win::requestPicture(p, c));
    // 350 ms outlasts the fade-in. Checked earlier, the group would still hold the placeholder and
    // child(0) would not be the picture.
    h.advance(350);
    return g;
  }
  // Each child as "image:<file>" or "text:<text>".
  static std::vector<std::string> layers(const Group& g) {
    // The kind is tested before each static_cast, which is what makes the cast valid. Objects of
    // other kinds appear under their plain kind name, such as "rect" in the home bar test.
    std::vector<std::string> out;
    for (const auto& c : g.children()) {
      if (c->kind() == ObjectKind::Image)
        out.push_back("image:" + static_cast<const Image&>(*c).file);
      else if (c->kind() == ObjectKind::Text)
        out.push_back("text:" + static_cast<const Text&>(*c).text());
      else
        out.push_back(kindName(c->kind()));
    }
    return out;
  }
};

TEST_F(KitTest, EachKindSizesThePictureAndDrawsItsOverlays) {
  // The 320 wide rows of the table equal 375 - 55, so they hold only with this margin.
  globals().margin = 55;
  struct Case {
    std::string kind;
    Json item;
    // Expected sizes for a 1000 x 500 original, with the height cut to a whole number: 375 wide
    // gives 187.5 and so 187, 345 gives 172.5 and so 172. "T" is the exception, a 90 x 90 square
    // whatever the proportions.
    double width, height;
    std::vector<std::string> layers;
  } cases[] = {
      {"N6",
       {{"title", "Titular"}, {"head", "NOTICIAS"}},
       320,
       160,
       {"image:p.jpg", "image:fade2.png", "text:Titular", "text:Titular", "text:NOTICIAS"}},
      {"N6",
       {{"descrip", "Sin titulo"}},
       320,
       160,
       {"image:p.jpg", "image:fade2.png", "text:Sin titulo", "text:Sin titulo"}},
      {"H",
       {{"descrip", "Portada"}, {"head", "HOY"}},
       375,
       187,
       {"image:p.jpg", "image:fade1_512.png", "text:Portada", "text:Portada", "text:HOY"}},
      {"E",
       {{"descrip", "YOUTUBE"}, {"live", "Y"}},
       320,
       160,
       {"image:p.jpg", "image:play.png", "image:live128.png"}},
      {"E", {{"descrip", "YOUTUBE"}, {"live", "N"}}, 320, 160, {"image:p.jpg", "image:play.png"}},
      {"E", {{"descrip", "WEB"}, {"live", "Y"}}, 320, 160, {"image:p.jpg"}},
      {"V", Json::object(), 320, 160, {"image:p.jpg", "image:play.png"}},
      {"Y", Json::object(), 320, 160, {"image:p.jpg", "image:play.png"}},
      {"F", {{"head", "DESTACADO"}}, 320, 160, {"image:p.jpg", "text:DESTACADO"}},
      {"Z", Json::object(), 100, 50, {"image:p.jpg"}},
      {"T", Json::object(), 90, 90, {"image:p.jpg"}},
      {"AD", Json::object(), 345, 172, {"image:p.jpg"}},
      {"other", Json::object(), 375, 187, {"image:p.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.item.dump());
    auto g = picture(c.kind, c.item, 1000, 500);
    EXPECT_EQ(layers(*g), c.layers);
    // ASSERT rather than EXPECT, because child(0) below needs at least one child.
    ASSERT_GT(g->numChildren(), 0u);
    const auto& img = g->child(0);
    EXPECT_EQ(img->width(), c.width);
    EXPECT_EQ(img->height(), c.height);
    EXPECT_EQ(img->fieldText("idx"), "4");
    // "Z" ignores the requested centre and stands at 375 - 60 = 315; the other kinds keep the
    // 187.5 that picture() asks for.
    EXPECT_EQ(img->x, c.kind == "Z" ? 375 - 60 : 187.5);
    g->remove();
  }
  // The shadow copy sits one point right and down, in black at half opacity.
  auto g = picture("H", {{"descrip", "Portada"}}, 1000, 500);
  // Without a "head" the children are picture, fade, shadow, title, so the texts are 2 and 3. The
  // shadow comes first so that the title is drawn over it.
  const auto& shadow = *g->child(2);
  const auto& title = *g->child(3);
  EXPECT_EQ(shadow.x - title.x, 1);
  EXPECT_EQ(shadow.y - title.y, 1);
  EXPECT_EQ(shadow.fill.color, (Color{0, 0, 0, 0.5}));
  // The title hangs from the picture's lower edge: 300 + 93.5 - 10 = 383.5. Writing 187.0 avoids
  // an integer division, which would give 93.
  EXPECT_EQ(title.y, 300 + 187.0 / 2 - 10);
}

TEST_F(KitTest, TheLiveBadgeOfTheEKindStandsInTheTopRightCorner) {
  // This test sets no margin, and its positions count on a picture 187 high, not the 160 of the
  // table above.
  auto g = picture("E", {{"descrip", "YOUTUBE"}, {"live", "Y"}}, 1000, 500);
  const auto& badge = *g->child(2);
  EXPECT_EQ(badge.x, 375 - 12 - 22);
  // The badge is placed by its centre and is 44 wide, hence the 22. Its right edge is 12 from the
  // stage's edge and its top 10 below the picture's top: y = 300 - 93.5 + 32 = 238.5.
  EXPECT_EQ(badge.y, 300 - 187.0 / 2 + 10 + 22);
  EXPECT_EQ(badge.width(), 44);
  EXPECT_EQ(g->child(1)->width(), 64);
}

TEST_F(KitTest, APlayerPhotoIsARoundSquareOf39AndFadedWhenInactive) {
  // A zero counts as inactive both as a number and as a string, so both JSON types must give the
  // faded photo.
  for (const Json& st : {Json(0), Json("0"), Json(1)}) {
    auto g = picture("", {{"st", st}}, 300, 500, win::Completion::NetworkListener);
    ASSERT_EQ(layers(*g), (std::vector<std::string>{"image:p.jpg", "image:mask128.png"}));
    // The 300 x 500 original is not kept in proportion; the photo is forced to 39 x 39, and the 40
    // wide mask reaches just past its edges.
    EXPECT_EQ(g->child(0)->width(), 39);
    EXPECT_EQ(g->child(0)->height(), 39);
    EXPECT_EQ(g->child(0)->alpha, st == Json(1) ? 1 : 0.3);
    auto& mask = static_cast<const Image&>(*g->child(1));
    EXPECT_EQ(mask.width(), 40);
    EXPECT_EQ(mask.tint, (Color{30 / 255.0, 30 / 255.0, 30 / 255.0, 1}));
    // With no tween left, the alpha checked above is the resting value and not a moment of the
    // fade.
    EXPECT_EQ(h.runtime().tweens().count(), 0u);
    g->remove();
  }
}

TEST_F(KitTest, ANameThatDoesNotFitIsShortenedAsSportsAppsDo) {
  // Ten points a character, so that the widths of the table are easy to read.
  auto measure = [](const std::string& s) {
    double n = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx), so that "Á", two bytes long, counts as one
    // character of 10 points.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 10 : 0;
    return n;
  };
  // A form fits when its width is equal to the limit or less. "Jonathan Montoya" has 16
  // characters, so it stays whole at 160 and shortens at 159; "J. Montoya" has 10 and survives
  // until 100. With two given names the first is reduced before the second: 15 characters fit 150,
  // 11 fit 149, and at 100 only the surname is left.
  struct Case {
    std::string name;
    double width;
    std::string shown;
  } cases[] = {
      {"Jonathan Montoya", 160, "Jonathan Montoya"},
      {"Jonathan Montoya", 159, "J. Montoya"},
      {"Jonathan Montoya", 100, "J. Montoya"},
      {"Jonathan Montoya", 99, "Montoya"},
      {"Jonathan Montoya", 30, "Montoya"},  // fits in no form: cut with an ellipsis where drawn
      {"Álvaro Quiroga", 100, "Á. Quiroga"},
      {"Juan Carlos Pérez", 150, "J. Carlos Pérez"},
      {"Juan Carlos Pérez", 149, "J. C. Pérez"},
      {"Juan Carlos Pérez", 100, "Pérez"},
      {"  Hugo   Sepúlveda ", 140, "Hugo Sepúlveda"},
      {"Pelé", 20, "Pelé"},
      {"Largo palabra palabra palabra palabra palabra palabra", 100, "palabra"},  // no name
      {"", 100, ""},
  };
  // When no form fits, the last and shortest one is returned, as "Montoya" is at 30, and an empty
  // name gives an empty string.
  for (const Case& c : cases)
    EXPECT_EQ(win::names::firstThatFits(win::names::personForms(c.name), c.width, measure), c.shown)
        << c.name << " in " << c.width;

  // Drawn with the app's own faces: the first form that fits, an ellipsis only past the last.
  auto g = h.runtime().stage().addGroup();
  // The limit is measured with the real face instead of written as a number, so one point less is
  // sure to reject the full name whatever the font's widths are.
  double full =
      textMeasurer()
          ->measure("Jonathan Montoya", fonts::kRegular, win::style::kCellSize, 0, TextAlign::Left)
          .width;
  auto shortened = win::names::person(*g, "Jonathan Montoya", 50, 100, full - 1);
  EXPECT_EQ(shortened->text(), "J. Montoya");
  EXPECT_FALSE(shortened->ellipsized());
  EXPECT_EQ(win::names::person(*g, "Jonathan Montoya", 50, 100, full)->text(), "Jonathan Montoya");
  auto cut = win::names::person(*g, "Jonathan Montoya", 50, 100, 20);
  // text() still gives the whole form; the cut shows only in ellipsized().
  EXPECT_EQ(cut->text(), "Montoya");
  EXPECT_TRUE(cut->ellipsized());
  // A team's name falls back to its code.
  EXPECT_EQ(win::names::team("Tiburones de Bahía Azul", "TIB", 60, 20, fonts::kBold), "TIB");
  EXPECT_EQ(win::names::team("Toros", "TOR", 200, 20, fonts::kBold), "Toros");
}

TEST_F(KitTest, APollCardShowsTheFormUntilVotedOrInTestMode) {
  std::vector<std::string> built;
  // The real builders are replaced by recorders, so the test sees which one was chosen and with
  // what arguments. The top is 300 - 187 / 2 = 206.5, recorded as 206, and 4 is the `idx` set by
  // picture().
  win::pollBuilders().form = [&](double top, const Json& item, TapListener, int idx,
                                 double height) {
    built.push_back("form " + std::to_string(static_cast<int>(top)) + " " + std::to_string(idx) +
                    " " + std::to_string(static_cast<int>(height)));
    return makeGroup();
  };
  win::pollBuilders().chart = [&](double, const Json&, TapListener, int, double) {
    built.push_back("chart");
    return makeGroup();
  };
  Json poll = {{"nr", "77"}, {"st", "Y"}};
  picture("K", poll, 1000, 500);
  { std::ofstream(h.dirs().temporary + "/77.json") << R"({"read":1})"; }
  // The file named after the poll's `nr` now exists, so the same poll gives the chart. The braces
  // above close the stream, which puts its content on disk before this call reads it.
  picture("K", poll, 1000, 500);
  // This flag brings the form back although the vote file is still there.
  globals().isAlert = 1;
  picture("K", poll, 1000, 500);
  globals().isAlert = 0;
  // Poll 78 has no vote file; its `st` of "N" alone leads to the chart.
  picture("K", {{"nr", "78"}, {"st", "N"}}, 1000, 500);
  EXPECT_EQ(built,
            (std::vector<std::string>{"form 206 4 187", "chart", "form 206 4 187", "chart"}));
}

TEST_F(KitTest, RequestsAreRefusedWithoutANameOrASizeAndCachedFilesAskNothing) {
  auto g = (h.runtime().stage()).addGroup();
  win::Picture p;
  p.group = g;
  p.kind = "AD";
  p.ww = 640;
  p.hh = 100;
  // Without a name or a usable address the slot keeps its placeholder; without a size there is
  // no slot at all.
  EXPECT_FALSE(win::requestPicture(p, win::Completion::Net));  // no name
  EXPECT_EQ(g->numChildren(), 1u);
  p.file = "x.png";
  p.ww = 0;
  EXPECT_FALSE(win::requestPicture(p, win::Completion::Net));  // no width
  EXPECT_EQ(g->numChildren(), 1u);
  p.ww = 640;
  p.address = "file:///etc/hosts";
  EXPECT_FALSE(win::requestPicture(p, win::Completion::Net));
  // A refused address still adds a placeholder, the second in this group, while the zero width
  // before it added none.
  EXPECT_EQ(g->numChildren(), 2u);
  EXPECT_TRUE(requests().empty());
  while (g->numChildren()) g->removeChildAt(0);

  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message and throws again, so that EXPECT_THROW can still
          // check the type.
          win::fileExists("");
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "fileName is missing");
          throw;
        }
      },
      std::invalid_argument);
  // fdownload tells whether the file is already in the temporary folder: false here, true once it
  // has been written.
  EXPECT_FALSE(win::fdownload("x.png"));
  { std::ofstream(h.dirs().temporary + "/x.png") << "bytes"; }
  EXPECT_TRUE(win::fdownload("x.png"));
  EXPECT_TRUE(win::fileExists("x.png", BaseDir::Temporary));
  // The refused address must go first, or it would stop the request before the cached file counts.
  p.address.clear();
  EXPECT_TRUE(win::requestPicture(p, win::Completion::Net));
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(g->numChildren(), 2u);  // completed at once, over its placeholder
  h.advance(350);
  ASSERT_EQ(g->numChildren(), 1u);
  EXPECT_EQ(g->child(0)->name, "picture");
  EXPECT_EQ(win::sizeRule(1000, 500, 320), 160);
  // 100 * 2 / 3 is 66.67; the fraction is dropped, not rounded.
  EXPECT_EQ(win::sizeRule(3, 2, 100), 66);
}

// A PNG of a w x h header (8-bit RGB), whole from its signature to its end marker, whose pixel
// data no decoder gets to.
std::string pngHeader(unsigned long w, unsigned long h) {
  // PNG stores its numbers with the highest byte first.
  auto be32 = [](unsigned long v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  // The chunk length 13 is 4 bytes of width, 4 of height and 5 of format. Literals holding zero
  // bytes are given an explicit length, since a plain conversion would stop at the first zero.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string("\x08\x02\x00\x00\x00", 5) + be32(0) + be32(0) + "IEND" +
         std::string("\xae\x42\x60\x82", 4);
}

// A baseline JPEG of a w x h frame header, with its start and end markers.
std::string jpegHeader(unsigned w, unsigned h) {
  std::string app0("\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  std::string sof("\xff\xc0\x00\x11\x08", 5);
  // A JPEG frame header has the height before the width, each in two bytes with the high one
  // first: 480 becomes 01 E0.
  sof += {static_cast<char>(h >> 8), static_cast<char>(h), static_cast<char>(w >> 8),
          static_cast<char>(w)};
  sof += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
  return std::string("\xff\xd8", 2) + app0 + sof + std::string("\xff\xd9", 2);
}

// Pictures whose header gives a size the decoder refuses are not kept: the slot stays empty,
// the file goes, and the next request asks again. A whole picture of a sane size is kept.
class PictureCache : public ScreenTest {};

TEST_F(PictureCache, PicturesOfImpossibleSizesAreNotCachedAndAreAskedAgain) {
  struct Case {
    const char* name;
    std::string body;
    bool kept;
  } cases[] = {
      {"png 30000 x 30000", pngHeader(30000, 30000), false},
      {"jpeg 65000 x 65000", jpegHeader(65000, 65000), false},
      {"png 0 x 0", pngHeader(0, 0), false},
      {"png 1 x 2000000", pngHeader(1, 2000000), false},
      {"png 640 x 480", pngHeader(640, 480), true},
      {"jpeg 640 x 480", jpegHeader(640, 480), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a file name of its own, so no case finds another's cached picture. Spaces
    // become underscores, as in "png_640_x_480.img", to keep the route and the requested address
    // alike.
    std::string file = std::string(c.name) + ".img";
    for (char& ch : file)
      if (ch == ' ') ch = '_';
    h.http().route("/files/fotos/" + file, c.body);
    std::size_t before = requests().size();
    // The second visit shows what the first one left behind: a kept picture costs one request in
    // all, a refused one two.
    for (int visit = 0; visit < 2; ++visit) {
      auto g = (h.runtime().stage()).addGroup();
      win::Picture p;
      p.file = file;
      p.ww = 640;
      p.hh = 480;
      p.group = g;
      p.kind = "AD";
      // True even for the impossible sizes, because the request itself is accepted; the refusal
      // shows only in the missing picture and file.
      EXPECT_TRUE(win::requestPicture(p, win::Completion::Net));
      h.advance(350);
      EXPECT_EQ(pictures(*g).size(), c.kept ? 1u : 0u);
      g->remove();
    }
    EXPECT_EQ(win::fdownload(file), c.kept);
    EXPECT_EQ(requests().size() - before, c.kept ? 1u : 2u);
  }
}

TEST_F(KitTest, DestroyEmptiesGroupsOnly) {
  auto g = (h.runtime().stage()).addGroup();
  EXPECT_TRUE(win::destroy(g.get()));
  for (int i = 0; i < 3; ++i) g->addRect(0, 0, 1, 1);
  // This reference keeps the rectangle alive after the group lets go of it, so its removed state
  // can still be read.
  auto first = g->child(0);
  EXPECT_TRUE(win::destroy(g.get()));
  EXPECT_EQ(g->numChildren(), 0u);
  EXPECT_TRUE(first->isRemoved());
  auto rect = makeRect(0, 0, 1, 1);
  EXPECT_FALSE(win::destroy(rect.get()));
  g->addRect(0, 0, 1, 1);
  g->remove();
  // A group already removed is refused and left as it is, so its one rectangle remains.
  EXPECT_FALSE(win::destroy(g.get()));
  EXPECT_EQ(g->numChildren(), 1u);
  EXPECT_FALSE(win::destroy(nullptr));
}

TEST_F(KitTest, ToastsRiseStayAndDropEachOnItsOwnTiming) {
  Group& stage = h.runtime().stage();
  auto first = win::fdialog(stage, "Sin noticias");
  EXPECT_EQ(first->y, 667);
  EXPECT_EQ(first->child(0)->height(), 88);
  EXPECT_EQ(first->child(0)->y, 667.0 / 2);
  h.advance(500);
  auto second = win::fdialog(stage, "Otra");
  // The first toast is now 1020 ms old and fully risen, the second 520 ms old and still rising.
  h.advance(520);
  EXPECT_EQ(first->y, 0);
  EXPECT_GT(second->y, 0);
  h.advance(500);
  EXPECT_EQ(second->y, 0);
  // The second toast started 500 ms later, so it is 2440 ms old here and has not finished
  // dropping. Another 500 ms brings it to the 2940 at which the first was down.
  h.advance(1420);  // 2940 ms after the first
  EXPECT_EQ(first->y, 667 + 88);
  EXPECT_LT(second->y, 667 + 88);
  h.advance(500);
  EXPECT_EQ(second->y, 667 + 88);
  // A toast that has dropped stays a child of the stage, below its visible part.
  EXPECT_EQ(first->parent(), &stage);
}

TEST_F(KitTest, TheHomeBarAndTheShareButtonTakeTheirTaps) {
  int menu = 0, shares = 0;
  // The comma expression counts the tap and returns true. The first argument is not drawn: the
  // only text among the layers is the menu icon.
  auto home = win::homeBar("ignored", "", [&](TapEvent&) { return ++menu, true; });
  ASSERT_EQ(layers(*home),
            (std::vector<std::string>{"rect", "rect", "text:" + fa::menu, "image:krv128.png"}));
  EXPECT_EQ(home->child(0)->height(), 64 + 20 + 44);
  EXPECT_EQ(home->child(0)->fill.kind, Paint::Kind::Gradient);
  EXPECT_EQ(home->child(3)->width(), 93);
  EXPECT_EQ(home->child(3)->height(), 58);
  EXPECT_EQ(home->child(3)->y, 32 + 20 - 4);
  h.runtime().stage().insert(home);
  h.tap(20, 52);
  EXPECT_EQ(menu, 1);
  // Taken off the stage before the share button is tried, so that only the button is there for the
  // next tap.
  home->remove();

  auto share = win::barShare([&](TapEvent&) { return ++shares, true; });
  h.runtime().stage().insert(share);
  EXPECT_EQ(share->child(0)->x, 375 - 22);
  EXPECT_EQ(share->child(0)->height(), 42);
  EXPECT_EQ(static_cast<const Image&>(*share->child(1)).tint, (Color{1, 1, 1, 1}));
  h.tap(375 - 22, 42);
  EXPECT_EQ(shares, 1);

  auto r = makeRect(0, 0, 1, 1);
  // Colours can also be set by number; 8 must give this opaque red.
  win::color(*r, 8);
  EXPECT_EQ(r->fill.color, (Color{203 / 255.0, 20 / 255.0, 22 / 255.0, 1}));
}

}  // namespace
}  // namespace korva::testing
