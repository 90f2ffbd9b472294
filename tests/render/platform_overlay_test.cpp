// Chrome over the app: alert layout and hits, and the screenshot with status bar and toast.
#include "render/platform_overlay.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "canvas.h"
#include "platform/runtime.h"
#include "render/png_shot.h"

namespace korva::render::test {
namespace {

// Checks the alert layout, its hit testing and the saved screenshot against one Runtime per test,
// whose text service measures with Pango. The first test lays out the open alert and probes points
// taken from that layout, so no button coordinates are fixed. The second writes PNGs through a
// scale 2 renderer and reads single pixels back.
class ChromeTest : public ::testing::Test {
 protected:
  ChromeTest() : rt(makeServices()) {}
  static Services makeServices() {
    Services s;
    s.text = std::make_shared<PangoTextMeasurer>();
    return s;
  }
  Runtime rt;
};

TEST_F(ChromeTest, AlertButtonsStandSideBySideOrStacked) {
  EXPECT_EQ(alertButtonAt(rt, 187, 333), 0);  // no alert open
  rt.showAlert("KORVA", "Mensaje", {"OK", "Cancelar"});
  AlertLayout l = layoutAlert(*rt.openAlert(), rt.device(), *rt.services().text);
  ASSERT_EQ(l.buttons.size(), 2u);
  EXPECT_FALSE(l.stacked);
  // Side by side buttons share this height, so one y probes both. Hits count from 1, and 0 means
  // no button.
  double row = (l.buttons[0].yMin + l.buttons[0].yMax) / 2;
  EXPECT_EQ(alertButtonAt(rt, l.dialog.xMin + 10, row), 1);
  EXPECT_EQ(alertButtonAt(rt, l.dialog.xMax - 10, row), 2);
  EXPECT_EQ(alertButtonAt(rt, l.dialog.xMin + 10, l.title.yMin), 0);
  EXPECT_EQ(alertButtonAt(rt, 5, row), 0);
  // Answers the first alert before the next is shown, so openAlert() below gives the one with
  // three buttons.
  rt.pressAlertButton(1);

  rt.showAlert("ERROR", "Error de Conexion. Verifique que tenga acceso al Internet.",
               {"Uno", "Dos", "Tres"});
  l = layoutAlert(*rt.openAlert(), rt.device(), *rt.services().text);
  ASSERT_EQ(l.buttons.size(), 3u);
  EXPECT_TRUE(l.stacked);
  double cx = (l.dialog.xMin + l.dialog.xMax) / 2;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(alertButtonAt(rt, cx, (l.buttons[i].yMin + l.buttons[i].yMax) / 2), i + 1);
  EXPECT_NEAR(l.buttons[2].yMax, l.dialog.yMax, 1e-9);
  EXPECT_GT(l.message.height(), l.title.height());  // the message wraps to two lines
}

TEST_F(ChromeTest, ShotHasTheDeviceSizeWithStatusBarAlertDimAndToast) {
  ScratchDir dir;
  rt.setStageBackground({0, 0, 0, 1});
  rt.setStatusBar(true, "light");
  Renderer renderer(rt.dirs(), 2);
  std::string plain = dir.file("plain.png");
  ASSERT_TRUE(writeShot(rt, renderer, plain));
  cairo_surface_t* s = cairo_image_surface_create_from_png(plain.c_str());
  ASSERT_EQ(cairo_image_surface_get_width(s), 750);
  ASSERT_EQ(cairo_image_surface_get_height(s), 1334);
  // The stage is black, so a bright pixel near the centre of the top 40 rows can only come from
  // the bar.
  bool whiteInBar = false;
  for (int y = 0; y < 40 && !whiteInBar; ++y)
    for (int x = 340; x < 410; ++x) whiteInBar = whiteInBar || pixelOf(s, x, y).r > 200;
  EXPECT_TRUE(whiteInBar);  // the clock
  EXPECT_EQ(pixelOf(s, 375, 600).r, 0);
  cairo_surface_destroy(s);

  rt.setStageBackground({1, 1, 1, 1});
  rt.showAlert("KORVA", "Hola", {"OK"});
  showToast("Enlace copiado", rt.nowMs() + 2000);
  std::string modal = dir.file("modal.png");
  ASSERT_TRUE(writeShot(rt, renderer, modal));
  s = cairo_image_surface_create_from_png(modal.c_str());
  EXPECT_GT(pixelOf(s, 375, 667).r, 200);       // the dialog
  // White under the dim keeps 60% of its light: 255 * 0.6 = 153.
  EXPECT_NEAR(pixelOf(s, 20, 1300).r, 153, 3);  // the dim around it
  // Pixel row 2 * 587 - 10 = 1164, where the bare dim would read about 153.
  Pixel pill = pixelOf(s, 375, 2 * (667 - 80) - 10);
  EXPECT_LT(pill.r, 60);  // the toast's pill over the dim
  cairo_surface_destroy(s);
  // 500 ms past the expiry given above.
  EXPECT_EQ(toastText(rt.nowMs() + 2500), "");
  // The toast is held outside rt, so it would outlast this fixture.
  clearToast();
  EXPECT_FALSE(writeShot(rt, renderer, dir.file("no/such/dir/x.png")));
}

}  // namespace
}  // namespace korva::render::test
