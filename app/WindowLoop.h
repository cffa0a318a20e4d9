#pragma once
// The windowed frame loop: SDL events, game frames paced by real time (fixed 0.02 s steps, up to
// 4 per drawn frame, then game time slows rather than spiralling), drawing blended between the
// last two game frames, screenshots, frame statistics (--stats) and the F3 profile overlay.
//
// The player's window options (fullscreen, vsync, the frame-time overlay) are read when the
// window opens, where --fullscreen and --vsync win when given, and followed while it is open:
// a change of the stored option (the options screen) is applied at the next drawn frame. F11 and
// F3 change the window for this session only.
#include <chrono>
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "platform/backends/sdl/Window.h"
#include "platform/render/FrameProfile.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSystem.h"

struct SDL_Window;
union SDL_Event;

namespace ir {
class GlRenderDevice;
class World;
}  // namespace ir

namespace ir::app {

// The window as it opens: --fullscreen and --vsync where given, the stored options elsewhere.
WindowOptions openingWindow(const Options& options);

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
    void followOptions();
    void showOverlay(bool on);

    const Options& o_;
    World& world_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderDevice> device_;
    RenderSystem renderSystem_;
    RenderFrame frame_;
    std::function<void(const SDL_Event&)> sink_;

    FrameProfile profile_;  // --stats: every drawn frame after the warm-up
    bool overlayOn_ = false;
    bool optionFullscreen_ = false, optionVsync_ = true, optionOverlay_ = false;  // as last seen
    FrameProfile overlayWindow_, overlayShown_;
    std::chrono::steady_clock::time_point overlayStart_;
    std::shared_ptr<const Font> overlayFont_;
};

}  // namespace ir::app
