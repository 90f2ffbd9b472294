// Screenshots: the frame and the chrome drawn off-screen and written as a PNG file.
#pragma once

#include <string>

#include "platform/runtime.h"
#include "render/renderer.h"

namespace korva::render {

// Draws the current frame plus chrome at the renderer's pixel scale into an image of the
// device's content size and writes it as PNG; false when the file could not be written.
bool writeShot(Runtime& rt, Renderer& renderer, const std::string& path);

}  // namespace korva::render
