// Screenshots: the frame and the chrome drawn off-screen and written as a PNG file.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "platform/runtime.h"
#include "render/renderer.h"

namespace korva::render {

// What a backend draws between the scenes and the chrome (its native views); `cr` maps device
// pixels.
using OverScene = std::function<void(cairo_t* cr)>;

// Draws the current frame, what lies over the scenes, and the chrome at the renderer's pixel
// scale into an image of the device's content size and writes it as PNG; false when the file
// could not be written.
bool writeShot(Runtime& rt, Renderer& renderer, const std::string& path,
               const OverScene& overScene = {});

}  // namespace korva::render
