// Pictures: decoding, scale variants, tint, failures and the bounded cache.
#include "render/images.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <memory>
#include <vector>

#include "canvas.h"
#include "platform/display.h"
#include "render/renderer.h"

namespace korva::render::test {
namespace {

Directories resourcesAt(const std::string& path) {
  Directories d;
  d.resource = path;
  d.temporary = path;
  return d;
}

// The variants of the app's configuration.
const std::vector<ImageVariant> kVariants{{"@2x", 1.5}, {"@3x", 2.5}};

TEST(Images, VariantNamesGoBeforeTheExtension) {
  EXPECT_EQ(variantName("128/ABC.png", "@2x"), "128/ABC@2x.png");
  EXPECT_EQ(variantName("fade", "@3x"), "fade@3x");
  EXPECT_EQ(variantName("dir.v1/pic", "@2x"), "dir.v1/pic@2x");
}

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
  renderer.images().setVariants(kVariants);
  Canvas canvas(40, 40);
  auto img = makeImage("logo.png", BaseDir::Resource, 10, 10);
  img->x = 10, img->y = 10;
  renderer.drawTree(canvas.cr(), *img);
  Pixel p = canvas.at(20, 20);
  EXPECT_EQ(p.b, 255);
  EXPECT_EQ(p.r, 0);
}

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
    renderer.drawTree(canvas.cr(), *g);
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
  std::ofstream(dir.file("broken.png")) << "\x89PNG\r\n\x1a\n not really";
  std::ofstream(dir.file("empty.jpg"));
  Renderer renderer(resourcesAt(dir.path()), 1);
  Canvas canvas(40, 20);
  auto g = makeGroup();
  auto jpg = g->addImage("blue.jpg", BaseDir::Temporary, 16, 16);
  jpg->x = 10, jpg->y = 10;
  for (const char* bad : {"broken.png", "empty.jpg", "absent.png", ""}) {
    auto b = g->addImage(bad, BaseDir::Temporary, 16, 16);
    b->x = 30, b->y = 10;
  }
  renderer.drawTree(canvas.cr(), *g);
  Pixel blue = canvas.at(10, 10), blank = canvas.at(30, 10);
  EXPECT_GT(blue.b, 240);
  EXPECT_LT(blue.r, 15);
  EXPECT_EQ(blank.r, 255);
  EXPECT_EQ(blank.g, 255);
}

TEST(Images, AFailedFileIsTriedAgainOnceItChanges) {
  ScratchDir dir;
  ImageCache cache(resourcesAt(dir.path()), 1);
  EXPECT_FALSE(cache.picture("late.png", BaseDir::Temporary));
  EXPECT_FALSE(cache.picture("late.png", BaseDir::Temporary));
  EXPECT_EQ(cache.decodes(), 1u);
  writeColorPng(dir.file("late.png"), 6, 3, 1, 0, 0);
  SurfaceRef s = cache.picture("late.png", BaseDir::Temporary);
  ASSERT_TRUE(s);
  EXPECT_EQ(s.width(), 6);
  EXPECT_EQ(s.height(), 3);
}

TEST(Images, DrawnSizesAreScaledOnceAndTheCacheKeepsToItsBudget) {
  ScratchDir dir;
  for (int i = 0; i < 4; ++i)
    writeColorPng(dir.file("p" + std::to_string(i) + ".png"), 64, 64, 1, 0, 0);
  // 64 x 64 x 4 = 16 KiB per decoded picture; 40 x 40 x 4 = 6.25 KiB per drawn copy.
  ImageCache cache(resourcesAt(dir.path()), 1, 48 * 1024);
  Canvas canvas(200, 200);
  for (double offset : {0.0, 3.0, -5.0}) {  // a scrolled frame reuses the scaled copy
    for (int i = 0; i < 2; ++i) {
      cairo_identity_matrix(canvas.cr());
      cairo_translate(canvas.cr(), 50.0 * i, 20 + offset);
      cache.draw(canvas.cr(), "p" + std::to_string(i) + ".png", BaseDir::Resource, {0, 0, 40, 40},
                 nullptr, 1);
    }
  }
  EXPECT_EQ(cache.decodes(), 2u);
  EXPECT_EQ(cache.rescales(), 2u);
  for (int i = 0; i < 4; ++i) cache.picture("p" + std::to_string(i) + ".png", BaseDir::Resource);
  EXPECT_LE(cache.bytes(), cache.budget());
  EXPECT_EQ(cache.decodes(), 4u);
}

TEST(Images, AStableDrawnSizeLetsTheDecodeGoAndDrawsTheSamePixels) {
  ScratchDir dir;
  // Red on the left, blue on the right: a scaled copy from the wrong source would show.
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
  cairo_t* pc = cairo_create(png);
  cairo_set_source_rgb(pc, 1, 0, 0);
  cairo_paint(pc);
  cairo_set_source_rgb(pc, 0, 0, 1);
  cairo_rectangle(pc, 32, 0, 32, 64);
  cairo_fill(pc);
  cairo_destroy(pc);
  cairo_surface_write_to_png(png, dir.file("p.png").c_str());
  cairo_surface_destroy(png);

  ImageCache cache(resourcesAt(dir.path()), 1, 1 << 20);
  auto frame = [&](double side) {
    auto c = std::make_unique<Canvas>(100, 100);
    cache.draw(c->cr(), "p.png", BaseDir::Temporary, {10, 10, 10 + side, 10 + side}, nullptr, 1);
    cache.endFrame();
    return c;
  };
  const std::size_t decoded = 64 * 64 * 4, copy = 40 * 40 * 4;
  auto first = frame(40);
  EXPECT_EQ(cache.bytes(), decoded + copy);  // the decode stays while the size may change
  frame(40);
  EXPECT_EQ(cache.bytes(), copy);  // drawn at the same size again: only the copy is kept
  auto later = frame(40);
  EXPECT_EQ(cache.decodes(), 1u);
  for (int x : {12, 25, 34, 45, 48})
    for (int y : {12, 30, 48}) {
      Pixel a = first->at(x, y), b = later->at(x, y);
      EXPECT_EQ(a.r, b.r) << x << "," << y;
      EXPECT_EQ(a.b, b.b) << x << "," << y;
    }
  EXPECT_EQ(later->at(15, 30).r, 255);
  EXPECT_EQ(later->at(45, 30).b, 255);

  // A size that changes every frame keeps the decode: one more decode, not one a frame.
  for (double side : {41, 42, 43, 44}) frame(side);
  EXPECT_EQ(cache.decodes(), 2u);
  EXPECT_EQ(cache.rescales(), 5u);
}

}  // namespace
}  // namespace korva::render::test
