/*
 * Counts the cameras of the latest frame and draws nothing; reading pixels clears the outputs and
 * returns false.
 */
#include "platform/backends/null/NullRenderDevice.h"

namespace ir {

void NullRenderDevice::draw(const RenderFrame& frame, int, int) {
    stats_ = {};
    stats_.cameras = static_cast<int>(frame.cameras.size());
}

bool NullRenderDevice::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    return false;
}

}  // namespace ir
