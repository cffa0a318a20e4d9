#pragma once
// Headless rendering: accepts frames and draws nothing, so runs without a display behave the
// same as windowed ones. It has no pixels: saveScreenshot() logs an error and returns false.
#include "platform/render/RenderDevice.h"

namespace ir {

class NullRenderDevice final : public RenderDevice {
  public:
    void draw(const RenderFrame& frame, int widthPx, int heightPx) override;
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void finish() override {}
    RenderStats stats() const override { return stats_; }

  private:
    RenderStats stats_;
};

}  // namespace ir
