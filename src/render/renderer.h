// Draws the platform's display tree with Cairo at the device's pixel scale.
#pragma once

#include <cairo.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "render/images.h"
#include "render/raster_cache.h"
#include "render/scroll_tiles.h"
#include "render/text_layout.h"

namespace korva::render {

class Renderer {
 public:
  Renderer(const Directories& dirs, double pixelScale);
  ~Renderer();

  double pixelScale() const { return scale_; }

  // Paints the stage background over the whole target, then the stage tree. `cr` maps device
  // pixels (its current matrix is kept and scaled by the pixel scale).
  void drawFrame(cairo_t* cr, Runtime& rt);
  // Draws one tree (no background) with its root in the coordinates of the stage.
  void drawTree(cairo_t* cr, const DisplayObject& root);
  // Draws the frame with every picture in it: waits for the pictures being decoded and draws
  // again until none is missing for that reason (for shots, which must not depend on timing).
  // False when some are still on their way after a few rounds.
  bool settle(cairo_t* cr, Runtime& rt);
  // Pictures that the last drawFrame or drawTree could not show yet, being decoded.
  std::size_t picturesPending() const { return picturesPending_; }

  ImageCache& images() { return images_; }
  RasterCache& rasters() { return raster_; }
  ScrollTiles& scrollTiles() { return tiles_; }
  // The measurer that texts are drawn with: the installed one when it is a Pango measurer
  // (so that drawing reuses the layouts measured by the core), else one of the renderer's own.
  PangoTextMeasurer& text();

 private:
  struct State;
  double scale_;
  ImageCache images_;
  RasterCache raster_;
  ScrollTiles tiles_;
  std::size_t picturesPending_ = 0;  // pictures being decoded that the current frame needed
  // Where the tile being drawn notes the boxes (device pixels) of the pictures it lacks.
  std::vector<Bounds>* pendingBoxes_ = nullptr;
  // While screens slide from one to the other, the leaving screen's scroll views are drawn
  // directly: their tiles are let go (the arriving screen's tiles take their pixels) instead of
  // two screens' worth of tiles held at once.
  const Group* leavingScreen_ = nullptr;
  struct Ahead {
    long band;  // where pictures were last prepared, in half screens from the top
    bool down;  // the way the view last scrolled
  };
  std::unordered_map<const ScrollView*, Ahead> aheadBands_;
  std::unique_ptr<PangoTextMeasurer> ownText_;
  struct Plan;
  std::unique_ptr<Plan> plan_;  // what the frame being drawn can leave out
  Color stageBackground_;

  void drawNode(cairo_t* cr, const DisplayObject& obj, const State& parent);
  void drawChildren(cairo_t* cr, const DisplayObject& owner, const Group& group,
                    const Paint* background, const State& s);
  void drawLeaf(cairo_t* cr, const DisplayObject& obj, const State& s);
  void drawText(cairo_t* cr, const Text& t, const Bounds& box, double alpha);
  void fillShape(cairo_t* cr, const DisplayObject& obj, const Bounds& box, double alpha);
  void fillPaint(cairo_t* cr, const Paint& paint, const Bounds& box, double alpha);
  void drawPicture(cairo_t* cr, const std::string& file, BaseDir dir, const Bounds& box,
                   const Color* tint, double alpha);
  // Asks for the pictures of the screen next to the visible part of a scroll view's content,
  // in the direction it scrolls.
  void prepareAround(const ScrollView& sv, const cairo_matrix_t& view);
  void prepareIn(const DisplayObject& obj, const cairo_matrix_t& parent, const Bounds& region);
};

}  // namespace korva::render
