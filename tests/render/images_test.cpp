// Pictures: decoding off the drawing thread, scale variants, tint, failures, pictures made
// ready ahead of their draws and the bounded cache.
#include "render/images.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <memory>
#include <vector>

#include "canvas.h"
#include "platform/display.h"
#include "platform/scroll_view.h"
#include "render/renderer.h"

namespace korva::render::test {
namespace {

// Points the resource and the temporary directory at the same folder, so one set of files can be
// read either way: as resources, with scale variants, or by plain path.
Directories resourcesAt(const std::string& path) {
  Directories d;
  d.resource = path;
  d.temporary = path;
  return d;
}

// Draws the tree, lets the pictures it asked for be decoded, and draws it again.
void drawSettled(Renderer& r, Canvas& c, const DisplayObject& tree) {
  // The canvas is not cleared between the two draws, so translucent content would be laid down
  // twice. The pictures used with this helper are opaque.
  r.drawTree(c.cr(), tree);
  r.images().waitIdle();
  r.drawTree(c.cr(), tree);
}

// One frame of a picture drawn straight from the cache at `box` (device pixels, scale 1).
ImageCache::Shown frame(ImageCache& cache, Canvas& c, const std::string& file, const Bounds& box) {
  // The box is in device pixels, so a transform left on the context would move it.
  cairo_identity_matrix(c.cr());
  auto shown = cache.draw(c.cr(), file, BaseDir::Temporary, box, nullptr, 1);
  // Each call counts as a whole frame. Copies drawn during a frame are held until it ends, so
  // without this the cache could not drop them.
  cache.endFrame();
  return shown;
}
// The variants of the app's configuration.
const std::vector<ImageVariant> kVariants{{"@2x", 1.5}, {"@3x", 2.5}};

// Without an extension the suffix goes at the end, and a dot in a folder's name does not count as
// one.
TEST(Images, VariantNamesGoBeforeTheExtension) {
  EXPECT_EQ(variantName("128/ABC.png", "@2x"), "128/ABC@2x.png");
  EXPECT_EQ(variantName("fade", "@3x"), "fade@3x");
  EXPECT_EQ(variantName("dir.v1/pic", "@2x"), "dir.v1/pic@2x");
}

// A variant applies once the scale reaches its threshold: 1.4 still takes the base file, 1.5 takes
// @2x and 2.5 takes @3x. Where the wanted variant is absent the next lower one serves, so
// only2.png at scale 3 gives @2x. A file that does not exist at all still resolves to its base
// path.
TEST(Images, ResourceFilesArePickedByScaleVariant) {
  ScratchDir dir;
  writeColorPng(dir.file("only2.png"), 4, 4, 1, 0, 0);
  writeColorPng(dir.file("only2@2x.png"), 8, 8, 0, 0, 1);
  writeColorPng(dir.file("all.png"), 4, 4, 1, 0, 0);
  writeColorPng(dir.file("all@2x.png"), 8, 8, 0, 0, 1);
  writeColorPng(dir.file("all@3x.png"), 12, 12, 0, 1, 0);
  writeColorPng(dir.file("base.png"), 4, 4, 1, 0, 0);
  struct Case {
    double scale;
    const char* file;
    const char* expected;
  } cases[] = {{1, "all.png", "all.png"},      {1.4, "all.png", "all.png"},
               {1.5, "all.png", "all@2x.png"}, {2, "all.png", "all@2x.png"},
               {2.5, "all.png", "all@3x.png"}, {3, "only2.png", "only2@2x.png"},
               {3, "base.png", "base.png"},    {2, "missing.png", "missing.png"}};
  for (const Case& c : cases) {
    // The scale is given at construction, so each case needs a cache of its own.
    ImageCache cache(resourcesAt(dir.path()), c.scale);
    cache.setVariants(kVariants);
    EXPECT_EQ(cache.resolve(c.file, BaseDir::Resource), dir.file(c.expected)) << c.scale << c.file;
  }
  // Other directories are read by path, without variants.
  ImageCache cache(resourcesAt(dir.path()), 2);
  EXPECT_EQ(cache.resolve("all.png", BaseDir::Temporary), dir.file("all.png"));
}

TEST(Images, TheDoubleVariantIsDrawnAtScaleTwo) {
  ScratchDir dir;
  writeColorPng(dir.file("logo.png"), 10, 10, 1, 0, 0);
  writeColorPng(dir.file("logo@2x.png"), 20, 20, 0, 0, 1);
  Renderer renderer(resourcesAt(dir.path()), 2);
  // The variants are set before the image is made, because making an image while a renderer exists
  // can already start loading its picture.
  renderer.images().setVariants(kVariants);
  Canvas canvas(40, 40);
  auto img = makeImage("logo.png", BaseDir::Resource, 10, 10);
  img->x = 10, img->y = 10;
  drawSettled(renderer, canvas, *img);
  // The image is centred on (10, 10) points, which is device pixel (20, 20) at scale 2. The base
  // file is red and the double one blue, so the colour tells which was read.
  Pixel p = canvas.at(20, 20);
  EXPECT_EQ(p.b, 255);
  EXPECT_EQ(p.r, 0);
}

// Tint multiplies channel by channel: white times red is pure red, and mid grey times (0, 1, 1)
// gives 0, 128, 128. The second image is rotated so that tinting is tested on both drawing paths.
TEST(Images, TintMultipliesThePictureColours) {
  ScratchDir dir;
  writeColorPng(dir.file("white.png"), 8, 8, 1, 1, 1);
  writeColorPng(dir.file("grey.png"), 8, 8, 0.5, 0.5, 0.5);
  for (double scale : {1.0, 2.0}) {
    Renderer renderer(resourcesAt(dir.path()), scale);
    Canvas canvas(static_cast<int>(40 * scale), static_cast<int>(20 * scale));
    auto g = makeGroup();
    auto a = g->addImage("white.png", BaseDir::Resource, 20, 20);
    a->x = 10, a->y = 10;
    a->setTint({1, 0, 0, 1});
    auto b = g->addImage("grey.png", BaseDir::Resource, 20, 20);
    b->x = 30, b->y = 10;
    b->rotation = 90;  // drawn through the unscaled picture
    b->setTint({0, 1, 1, 1});
    drawSettled(renderer, canvas, *g);
    Pixel red = canvas.at(static_cast<int>(10 * scale), static_cast<int>(10 * scale));
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    Pixel cyan = canvas.at(static_cast<int>(30 * scale), static_cast<int>(10 * scale));
    EXPECT_NEAR(cyan.r, 0, 2);
    EXPECT_NEAR(cyan.g, 128, 2);
    EXPECT_NEAR(cyan.b, 128, 2);
  }
}

TEST(Images, JpegAndPngDecodeAndBrokenFilesDrawNothing) {
  ScratchDir dir;
  std::vector<unsigned char> rgb(16 * 16 * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0, rgb[i + 1] = 0, rgb[i + 2] = 255;
  ASSERT_TRUE(stbi_write_jpg(dir.file("blue.jpg").c_str(), 16, 16, 3, rgb.data(), 95));
  // The content starts like a PNG and goes on with text, so it fails in the decoder and not for
  // want of a file. The stream is a temporary, so the file is written and closed by the end of the
  // statement.
  std::ofstream(dir.file("broken.png")) << "\x89PNG\r\n\x1a\n not really";
  std::ofstream(dir.file("empty.jpg"));
  Renderer renderer(resourcesAt(dir.path()), 1);
  Canvas canvas(40, 20);
  auto g = makeGroup();
  auto jpg = g->addImage("blue.jpg", BaseDir::Temporary, 16, 16);
  jpg->x = 10, jpg->y = 10;
  // The four bad images lie on the same spot, so one white pixel there shows that none of them
  // drew anything. The empty name is tried as well.
  for (const char* bad : {"broken.png", "empty.jpg", "absent.png", ""}) {
    auto b = g->addImage(bad, BaseDir::Temporary, 16, 16);
    b->x = 30, b->y = 10;
  }
  drawSettled(renderer, canvas, *g);
  Pixel blue = canvas.at(10, 10), blank = canvas.at(30, 10);
  // JPEG is lossy, so the blue is checked with some room and not exactly.
  EXPECT_GT(blue.b, 240);
  EXPECT_LT(blue.r, 15);
  EXPECT_EQ(blank.r, 255);
  EXPECT_EQ(blank.g, 255);
}

// A failure is remembered: the second Missing costs no further decode and the count stays at 1.
// Once the file appears, the next frame reports Pending again, and the picture is drawn after a
// second decode.
TEST(Images, AFailedFileIsTriedAgainOnceItChanges) {
  ScratchDir dir;
  ImageCache cache(resourcesAt(dir.path()), 1);
  Canvas c(20, 20);
  EXPECT_EQ(frame(cache, c, "late.png", {0, 0, 6, 3}), ImageCache::Shown::Pending);
  cache.waitIdle();
  EXPECT_EQ(frame(cache, c, "late.png", {0, 0, 6, 3}), ImageCache::Shown::Missing);
  EXPECT_EQ(frame(cache, c, "late.png", {0, 0, 6, 3}), ImageCache::Shown::Missing);
  EXPECT_EQ(cache.decodes(), 1u);
  writeColorPng(dir.file("late.png"), 6, 3, 1, 0, 0);
  EXPECT_EQ(frame(cache, c, "late.png", {0, 0, 6, 3}), ImageCache::Shown::Pending);
  cache.waitIdle();
  EXPECT_EQ(frame(cache, c, "late.png", {0, 0, 6, 3}), ImageCache::Shown::Drawn);
  EXPECT_EQ(c.at(3, 1).r, 255);
  EXPECT_EQ(cache.decodes(), 2u);
}

// Even pictures are drawn upright at their scaled size, odd ones rotated through the unscaled
// picture, so both paths are covered.
TEST(Images, PicturesAreNeverDecodedByTheThreadThatDraws) {
  ScratchDir dir;
  for (int i = 0; i < 6; ++i)
    writeColorPng(dir.file("p" + std::to_string(i) + ".png"), 30, 30, 0, 0, 1);
  Renderer renderer(resourcesAt(dir.path()), 2);
  Canvas canvas(400, 100);
  auto g = makeGroup();
  for (int i = 0; i < 6; ++i) {
    auto img = g->addImage("p" + std::to_string(i) + ".png", BaseDir::Temporary, 20, 20);
    img->x = 20 + 30 * i, img->y = 20;
    if (i % 2) img->rotation = 30;  // through the picture as it is
  }
  // The counter belongs to the thread and may already have been raised by earlier tests, so its
  // value before and after is compared.
  std::size_t before = decodesOnThisThread();
  // The workers may or may not have finished by the first draw; either way this thread draws
  // what is ready and decodes nothing.
  renderer.drawTree(canvas.cr(), *g);
  drawSettled(renderer, canvas, *g);
  EXPECT_EQ(canvas.at(40, 40).b, 255);
  EXPECT_EQ(canvas.at(40, 40).r, 0);
  // The cache did decode at least once for each picture, so the unchanged count below means that
  // other threads did the work.
  EXPECT_GE(renderer.images().decodes(), 6u);
  EXPECT_EQ(decodesOnThisThread(), before);
}

TEST(Images, AnImageObjectStartsItsPictureBeforeItIsDrawn) {
  ScratchDir dir;
  writeColorPng(dir.file("early.png"), 40, 40, 0, 1, 0);
  Renderer renderer(resourcesAt(dir.path()), 2);
  // The hints must lead to this renderer's cache; otherwise making the image below would start
  // nothing here.
  ASSERT_EQ(pictureHints(), &renderer.images());
  auto img = makeImage("early.png", BaseDir::Temporary, 20, 20);
  img->x = 10, img->y = 10;
  EXPECT_EQ(renderer.images().pending(), 1u);
  img->x = 12;  // moving it asks for nothing more
  renderer.images().waitIdle();
  Canvas canvas(40, 40);
  renderer.drawTree(canvas.cr(), *img);  // ready for its first frame
  EXPECT_EQ(renderer.picturesPending(), 0u);
  EXPECT_EQ(canvas.at(24, 20).g, 255);
  // One decode in total: neither the move nor the draw asked for the picture again.
  EXPECT_EQ(renderer.images().decodes(), 1u);
}

TEST(Images, PicturesOfTheScreenAheadOfTheScrollAreMadeReady) {
  ScratchDir dir;
  Directories d = resourcesAt(dir.path());
  for (int i = 0; i < 30; ++i)
    writeColorPng(dir.file("row" + std::to_string(i) + ".png"), 10, 10, 1, 0, 0);
  ScrollViewOptions o;
  o.width = 100, o.height = 300, o.scrollHeight = 3000;
  o.background = Paint::solid({1, 1, 1, 1});
  auto sv = makeScrollView(o);
  for (int i = 0; i < 30; ++i) {
    auto img =
        sv->content().addImage("row" + std::to_string(i) + ".png", BaseDir::Temporary, 50, 50);
    // Row i is centred at 100 * i + 50 and 50 high. Row 4 ends at 475, within the two tiles' 512
    // rows; row 5 spans 525 to 575, within the next screen of 300 to 600; row 6 starts at 625,
    // beyond it.
    img->y = 100 * i + 50, img->x = 50;
  }
  Renderer renderer(d, 1);  // made after the images: no hints from them
  Canvas canvas(100, 300);
  renderer.drawTree(canvas.cr(), *sv);
  renderer.images().waitIdle();
  // Rows 0 to 4 are drawn (into the two tiles of 256 rows over the view) and row 5, on the next
  // screen, is ready ahead; those further are not.
  EXPECT_EQ(renderer.images().decodes(), 6u);
  // No wait for the workers follows the scroll, so row 5 can show only if its picture was ready
  // beforehand. Its centre at 550 in the content lands on canvas row 250.
  sv->scrollTo(-300, 0);
  renderer.drawTree(canvas.cr(), *sv);  // row 5 shows at once
  EXPECT_EQ(canvas.at(50, 250).r, 255);
  EXPECT_EQ(canvas.at(50, 250).g, 0);
}

TEST(Images, DrawnSizesAreScaledOnceAndTheCacheKeepsToItsBudget) {
  ScratchDir dir;
  for (int i = 0; i < 4; ++i)
    writeColorPng(dir.file("p" + std::to_string(i) + ".png"), 64, 64, 1, 0, 0);
  // 40 x 40 x 4 = 6.25 KiB per drawn copy.
  ImageCache cache(resourcesAt(dir.path()), 1, 16 * 1024);
  Canvas canvas(200, 200);
  // Draws picture i in its own column, 50 pixels apart, at height y. Each call is a frame of its
  // own.
  auto draw = [&](int i, double y) {
    return frame(cache, canvas, "p" + std::to_string(i) + ".png",
                 {50.0 * i, y, 50.0 * i + 40, y + 40});
  };
  draw(0, 20), draw(1, 20);
  cache.waitIdle();
  for (double y : {20.0, 23.0, 15.0})  // a scrolled frame reuses the scaled copy
    for (int i = 0; i < 2; ++i) EXPECT_EQ(draw(i, y), ImageCache::Shown::Drawn);
  // Each picture was shown three times at different heights, yet decoded and scaled once: a copy
  // depends on its size and not on where it is drawn.
  EXPECT_EQ(cache.decodes(), 2u);
  EXPECT_EQ(cache.rescales(), 2u);
  // Four copies need 25 KiB and the budget is 16, so two of them fit. Pictures 2 and 3 push out
  // the older ones, and a total of 4 decodes shows that 0 and 1 were still at hand when drawn
  // here.
  for (int i = 0; i < 4; ++i) draw(i, 20);
  cache.waitIdle();
  EXPECT_LE(cache.bytes(), cache.budget());
  EXPECT_EQ(cache.decodes(), 4u);
  // Copies drawn in a frame stay while it draws, whatever arrives meanwhile.
  cairo_identity_matrix(canvas.cr());
  // Unlike draw, this does not end the frame, so the calls below all belong to one frame.
  auto inFrame = [&](int i) {
    return cache.draw(canvas.cr(), "p" + std::to_string(i) + ".png", BaseDir::Temporary,
                      {50.0 * i, 20, 50.0 * i + 40, 60}, nullptr, 1);
  };
  ASSERT_EQ(inFrame(2), ImageCache::Shown::Drawn);
  ASSERT_EQ(inFrame(3), ImageCache::Shown::Drawn);
  // Pictures 0 and 1 were dropped for 2 and 3, so they have to be decoded again. When they arrive,
  // the two copies already drawn in this frame must not make way for them.
  EXPECT_EQ(inFrame(0), ImageCache::Shown::Pending);
  EXPECT_EQ(inFrame(1), ImageCache::Shown::Pending);
  cache.waitIdle();
  EXPECT_EQ(inFrame(2), ImageCache::Shown::Drawn);
  EXPECT_EQ(inFrame(3), ImageCache::Shown::Drawn);
}

TEST(Images, ASizeThatChangesShowsTheLastCopyUntilItsOwnIsReady) {
  ScratchDir dir;
  writeColorPng(dir.file("p.png"), 64, 64, 0, 0, 1);
  ImageCache cache(resourcesAt(dir.path()), 1, 1 << 20);
  Canvas c(100, 100);
  // This frame just starts the decode for the 40-pixel box, so its result is not checked.
  frame(cache, c, "p.png", {10, 10, 50, 50});
  cache.waitIdle();
  EXPECT_EQ(frame(cache, c, "p.png", {10, 10, 50, 50}), ImageCache::Shown::Drawn);
  // A new canvas, so the blue found below cannot be left from the frame before. Pixel (65, 65)
  // lies outside the old box, which ends at 50, and inside the new one, which ends at 70: it is
  // blue only if the old copy was stretched.
  Canvas grown(100, 100);
  EXPECT_EQ(frame(cache, grown, "p.png", {10, 10, 70, 70}), ImageCache::Shown::Pending);
  EXPECT_EQ(grown.at(65, 65).b, 255);  // the 40-pixel copy, scaled
  cache.waitIdle();
  EXPECT_EQ(frame(cache, grown, "p.png", {10, 10, 70, 70}), ImageCache::Shown::Drawn);
  // One decode for each of the two sizes. The budget of 1 MiB holds both copies, so none is lost
  // for want of room.
  EXPECT_EQ(cache.decodes(), 2u);
}

}  // namespace
}  // namespace korva::render::test
