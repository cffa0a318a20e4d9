#pragma once
// The windowed frame loop: SDL events, game frames paced by real time (fixed 0.02 s steps, up to
// 4 per drawn frame, then game time slows rather than spiralling), drawing blended between the
// last two game frames, screenshots, frame statistics (--stats) and the F3 profile overlay.
#include <chrono>
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "platform/render/FrameProfile.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSystem.h"

struct SDL_Window;
union SDL_Event;

namespace ir {
class Window;
class GlRenderDevice;
class World;
}  // namespace ir

namespace ir::app {

class WindowLoop {
  public:
    WindowLoop(const Options& options, World& world);
    ~WindowLoop();

    // Opens the window and the GL device; false with a message on stderr when it cannot.
    bool open();
    SDL_Window* sdlWindow() const;
    // Every SDL event the loop pumps is also handed here (the input source reads them).
    void setEventSink(std::function<void(const SDL_Event&)> sink) { sink_ = std::move(sink); }
    // Runs until the window closes, --frames is reached or a screenshot is written. `afterFrame`
    // runs after every game frame and ends the loop by returning false. False when a screenshot
    // could not be written.
    bool run(const std::function<bool()>& afterFrame);

  private:
    bool handleEvents();  // false when the window was closed
    void draw(float alpha);
    void addPhase(FrameProfile::Phase phase, double seconds);
    void endProfiledFrame(bool timed);  // after a swap; `timed`: past the warm-up

    const Options& o_;
    World& world_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderDevice> device_;
    RenderSystem renderSystem_;
    RenderFrame frame_;
    std::function<void(const SDL_Event&)> sink_;

    FrameProfile profile_;  // --stats: every drawn frame after the warm-up
    bool overlayOn_ = false;
    FrameProfile overlayWindow_, overlayShown_;
    std::chrono::steady_clock::time_point overlayStart_;
    std::shared_ptr<const Font> overlayFont_;
};

}  // namespace ir::app
