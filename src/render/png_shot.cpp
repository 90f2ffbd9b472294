/*
 * Renders a frame off-screen and saves it as PNG: settle comes first because it waits for pictures
 * and repaints the background, then the optional hook and the chrome draw on top.
 */
#include "render/png_shot.h"

#include <cairo.h>

#include <cmath>

#include "render/platform_overlay.h"

namespace korva::render {

bool writeShot(Runtime& rt, Renderer& renderer, const std::string& path,
               const OverScene& overScene) {
  const DeviceInfo& d = rt.device();
  // Rounded up so that a partial last pixel is kept: 375 points at scale 1.5 give 563.
  int w = static_cast<int>(std::ceil(d.contentWidth * renderer.pixelScale()));
  int h = static_cast<int>(std::ceil(d.contentHeight * renderer.pixelScale()));
  if (w <= 0 || h <= 0 || path.empty()) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_t* cr = cairo_create(surface);
    renderer.settle(cr, rt);
    if (overScene) overScene(cr);
    drawChrome(cr, rt, renderer);
    cairo_destroy(cr);
    ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace korva::render
