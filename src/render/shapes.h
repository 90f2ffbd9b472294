// Paths and paints of the display tree's shapes, in an object's own coordinates.
#pragma once

#include <cairo.h>

#include "platform/display.h"

namespace korva::render {

// Replaces the current path with the outline of a rect (rounded), circle, polygon or line
// whose local box is `box`; other kinds get their box.
void buildPath(cairo_t* cr, const DisplayObject& obj, const Bounds& box);
// Strokes the outline with the object's stroke colour and width (nothing when it has none).
void strokeShape(cairo_t* cr, const DisplayObject& obj, const Bounds& box, double alpha);
// Sets `paint` (solid or gradient over `box`) as the source of `cr`; false for other kinds.
bool setPaintSource(cairo_t* cr, const Paint& paint, const Bounds& box, double alpha);

}  // namespace korva::render
