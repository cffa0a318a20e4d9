/*
 * Saves the pixels of the last drawn frame as a PNG file through stb_image_write, after turning
 * the rows over and making them opaque.
 */
#include "platform/render/RenderDevice.h"

#include "platform/runtime/Log.h"

#include <stb/stb_image_write.h>

#include <cstring>

namespace ir {

bool RenderDevice::saveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h) || w <= 0 || h <= 0) {
        log::error("screenshot " + path + ": this render device has no pixels to save");
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> flipped(px.size());
    // With h = 3, output row 0 copies input row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &px[static_cast<std::size_t>(h - 1 - y) * row], row);
    // Alpha is every fourth byte from index 3; whatever blending left there would otherwise make
    // the picture see-through.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
        log::error("screenshot " + path + ": cannot write the file");
        return false;
    }
    return true;
}

}  // namespace ir
