/*
 * Sums seconds per phase and device counts per drawn frame, and divides by the number of closed
 * frames only when a figure is read, so averages can be taken at any moment. Time added before
 * endFrame() belongs to the frame that call closes. Both text forms read through the same
 * averaging methods, and the overlay is one of them laid over a translucent box in the GUI list.
 */
#include "platform/render/FrameProfile.h"

#include <cstdio>

namespace ir {

void FrameProfile::endFrame(const RenderStats& drawn) {
    // The slots follow the order of Figure, which perFrame() uses as the index.
    sums_[0] += drawn.drawCalls;
    sums_[1] += drawn.instances;
    sums_[2] += drawn.vertices;
    sums_[3] += drawn.triangles;
    ++frames_;
}

double FrameProfile::milliseconds(Phase phase) const {
    // 0.5 s summed over 100 frames gives 1000 * 0.5 / 100 = 5 ms. Until a frame is closed the
    // result is 0, even if time was added.
    return frames_ > 0 ? 1000.0 * seconds_[static_cast<int>(phase)] / static_cast<double>(frames_)
                       : 0.0;
}

double FrameProfile::totalMilliseconds() const {
    double ms = 0;
    for (int p = 0; p < kPhases; ++p) ms += milliseconds(static_cast<Phase>(p));
    return ms;
}

double FrameProfile::perFrame(Figure figure) const {
    return frames_ > 0
               ? static_cast<double>(sums_[static_cast<int>(figure)]) / static_cast<double>(frames_)
               : 0.0;
}

const char* FrameProfile::line(char* out, std::size_t size) const {
    std::snprintf(out, size,
                  "game_ms=%.3f build_ms=%.3f submit_ms=%.3f swap_ms=%.3f draws=%.1f "
                  "instances=%.1f vertices=%.0f triangles=%.0f",
                  milliseconds(Phase::Game), milliseconds(Phase::Build),
                  milliseconds(Phase::Submit), milliseconds(Phase::Swap),
                  perFrame(Figure::DrawCalls), perFrame(Figure::Instances),
                  perFrame(Figure::Vertices), perFrame(Figure::Triangles));
    return out;
}

const char* FrameProfile::overlay(char* out, std::size_t size) const {
    std::snprintf(out, size,
                  "frame %.2f ms\ngame %.2f  build %.2f\nsubmit %.2f  swap %.2f\n"
                  "draws %.0f  instances %.0f\nvertices %.0f  triangles %.0f",
                  totalMilliseconds(), milliseconds(Phase::Game), milliseconds(Phase::Build),
                  milliseconds(Phase::Submit), milliseconds(Phase::Swap),
                  perFrame(Figure::DrawCalls), perFrame(Figure::Instances),
                  perFrame(Figure::Vertices), perFrame(Figure::Triangles));
    return out;
}

void addProfileOverlay(RenderFrame& frame, const FrameProfile& profile, const Font& font) {
    constexpr int kOnTop = -1000000;
    constexpr float kSize = 16, kPad = 8;
    char text[320];
    profile.overlay(text, sizeof text);
    // Room for the overlay's five lines: 5 * 16 * 1.25 plus 8 pixels of padding above and below
    // makes 116.
    frame.addGuiBox({kPad, kPad, 250, 5 * kSize * 1.25f + 2 * kPad}, {0, 0, 0, 0.6f}, {0, 0, 0, 0},
                    0, kOnTop);
    TextStyle style;
    style.size = kSize;
    // Lower depth draws on top, so one less than the box keeps the text in front of it.
    frame.addGuiText(font, text, {2 * kPad, 2 * kPad, 234, 5 * kSize * 1.25f}, style,
                     {1.0f, 1.0f, 0.6f, 1.0f}, kOnTop - 1);
}

}  // namespace ir
