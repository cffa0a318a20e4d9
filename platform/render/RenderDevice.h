#pragma once
// The drawing backend behind the game. The GL device draws into the current window's back
// buffer; the null device (headless) draws nothing. Chosen once in app/.
#include "platform/render/RenderFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ir {

// Figures of the last draw().
struct RenderStats {
    int drawCalls = 0;  // glDraw* calls, GUI and sky included
    int instances = 0;  // objects drawn (an instanced call draws several)
    int vertices = 0;   // vertices shaded: each instance counts its mesh's again
    int triangles = 0;
    int cameras = 0;
    int meshUploads = 0;
    int textureUploads = 0;
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    // Draws `frame` into a widthPx x heightPx target. Only reads the frame.
    virtual void draw(const RenderFrame& frame, int widthPx, int heightPx) = 0;
    // The pixels of the frame just drawn (before the window swaps), RGBA8, bottom row first.
    // False when the device has none (headless).
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    // Waits until the GPU has finished every command issued so far.
    virtual void finish() = 0;
    virtual RenderStats stats() const = 0;

    // Writes readPixels() as an opaque PNG, top row first. Logs an error naming the path and
    // returns false when there are no pixels or the file cannot be written.
    bool saveScreenshot(const std::string& path);
};

}  // namespace ir
