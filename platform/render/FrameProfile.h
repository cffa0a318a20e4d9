#pragma once
// Where a drawn frame's time goes, averaged over the frames added: the CPU time of the game
// frames stepped for it, of building its render list, of handing it to GL, and of the swap
// (where a software GL does most of its rasterising), with what the device drew. The window
// loop keeps one for --stats and one, restarted every half second, for the F3 overlay.
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderFrame.h"

#include <cstddef>

namespace ir {

class FrameProfile {
  public:
    enum class Phase { Game, Build, Submit, Swap };
    static constexpr int kPhases = 4;

    void reset() { *this = FrameProfile(); }
    // Time spent in `phase` for the frame being drawn (a phase may be added several times).
    void add(Phase phase, double seconds) { seconds_[static_cast<int>(phase)] += seconds; }
    // Closes a drawn frame with the device's figures for it.
    void endFrame(const RenderStats& drawn);

    long long frames() const { return frames_; }
    double milliseconds(Phase phase) const;  // per drawn frame
    double totalMilliseconds() const;        // the four phases together
    enum class Figure { DrawCalls, Instances, Vertices, Triangles };
    double perFrame(Figure figure) const;  // per drawn frame

    // "game_ms=… build_ms=… submit_ms=… swap_ms=… draws=… instances=… vertices=… triangles=…",
    // written into `out` (always terminated); returns `out`.
    const char* line(char* out, std::size_t size) const;
    // The same as a few short lines for the overlay, '\n' between them.
    const char* overlay(char* out, std::size_t size) const;

  private:
    double seconds_[kPhases] = {};
    long long sums_[4] = {};
    long long frames_ = 0;
};

// The overlay: `profile`'s figures in a dark box at the top left of the screen, on top of every
// other GUI item. Allocates nothing once the frame's lists have grown.
void addProfileOverlay(RenderFrame& frame, const FrameProfile& profile, const Font& font);

}  // namespace ir
