/*
 * Runs the game in a window: open creates the window, then the GL device, then hooks the render
 * system into the world, and run loops until something ends it. Each pass pumps events, applies
 * changed options, steps the game for the real time gone by, draws and swaps. The time left over
 * from stepping becomes the blend factor of the drawing. Phase times go to two profiles, one for
 * the whole run and one for the overlay's current half second.
 */
#include "app/WindowLoop.h"

#include <chrono>
#include <cstdio>

#include "core/Options.h"
#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/render/Assets.h"
#include "platform/runtime/World.h"
#include "platform/services/App.h"

namespace ir::app {

namespace {
// With steps of 0.02 s this allows 0.08 s of game time per drawn frame, so below 12.5 drawn frames
// a second the game runs slow.
constexpr int kMaxStepsPerDraw = 4;
constexpr int kStatsWarmupFrames = 60;
constexpr double kOverlaySeconds = 0.5;  // the overlay shows the last finished half second
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

WindowOptions openingWindow(const Options& o) {
    WindowOptions wo;
    wo.width = o.windowWidth;
    wo.height = o.windowHeight;
    // The flag can only turn fullscreen on, while vsync can be given either way and so needs
    // vsyncGiven.
    wo.fullscreen = o.fullscreen || optionOn(ir::Option::fullscreen);
    wo.vsync = o.vsyncGiven ? o.vsync : optionOn(ir::Option::vsync);
    return wo;
}

WindowLoop::WindowLoop(const Options& options, World& world) : o_(options), world_(world) {}

WindowLoop::~WindowLoop() {
    // The world outlives this loop and must not keep a pointer to its member.
    world_.removeSubsystem(&renderSystem_);
    device_.reset();  // before the context goes
    window_.reset();
}

bool WindowLoop::open() {
    WindowOptions wo = openingWindow(o_);
    wo.iconPath = world_.resourcePath("icons/ironroad.png");
    // The stored values are remembered, not the window's state: a window opened by --fullscreen
    // would otherwise be switched back on the first pass.
    optionFullscreen_ = optionOn(ir::Option::fullscreen);
    optionVsync_ = optionOn(ir::Option::vsync);
    optionOverlay_ = optionOn(ir::Option::frameOverlay);
    window_ = Window::create(wo);
    if (!window_) {
        std::fprintf(stderr, "ironroad: cannot open a window (use --headless to run without)\n");
        return false;
    }
    device_ = GlRenderDevice::create();
    if (!device_) {
        std::fprintf(stderr, "ironroad: no OpenGL 3.3 device\n");
        return false;
    }
    App::setScreenSize(window_->drawableWidth(), window_->drawableHeight());
    world_.addSubsystem(&renderSystem_);
    showOverlay(optionOverlay_);
    return true;
}

SDL_Window* WindowLoop::sdlWindow() const {
    return window_ ? window_->sdlWindow() : nullptr;
}

bool WindowLoop::handleEvents() {
    Window::Pumped pumped = window_->pumpEvents(sink_);
    if (pumped.resized) App::setScreenSize(window_->drawableWidth(), window_->drawableHeight());
    if (pumped.profileToggled) showOverlay(!overlayOn_);
    followOptions();
    return !pumped.quit;
}

void WindowLoop::showOverlay(bool on) {
    overlayOn_ = on;
    // Both profiles are cleared, so an overlay shown again does not start with figures from before
    // it was hidden.
    overlayWindow_.reset();
    overlayShown_.reset();
    overlayStart_ = Clock::now();
}

// Three cached lookups a drawn frame; only a change of the stored value touches the window.
void WindowLoop::followOptions() {
    if (const bool on = optionOn(ir::Option::fullscreen); on != optionFullscreen_) {
        optionFullscreen_ = on;
        // F11 may already have brought the window to the wanted state, and a toggle would then
        // undo it.
        if (window_->isFullscreen() != on && window_->toggleFullscreen())
            App::setScreenSize(window_->drawableWidth(), window_->drawableHeight());
    }
    if (const bool on = optionOn(ir::Option::vsync); on != optionVsync_) {
        optionVsync_ = on;
        window_->setVsync(on);
    }
    if (const bool on = optionOn(ir::Option::frameOverlay); on != optionOverlay_) {
        optionOverlay_ = on;
        showOverlay(on);
    }
}

void WindowLoop::draw(float alpha) {
    Clock::time_point t0 = Clock::now();
    renderSystem_.build(frame_, alpha);
    if (overlayOn_) {
        // Asked for again on each drawn frame until there is a font; without one the overlay is
        // left out.
        if (!overlayFont_) overlayFont_ = assets::font();
        // Added after build has filled the frame and before t1, so the overlay's own cost counts
        // as Build.
        if (overlayFont_) addProfileOverlay(frame_, overlayShown_, *overlayFont_);
    }
    Clock::time_point t1 = Clock::now();
    device_->draw(frame_, App::screenWidth(), App::screenHeight());
    Clock::time_point t2 = Clock::now();
    addPhase(FrameProfile::Phase::Build, std::chrono::duration<double>(t1 - t0).count());
    addPhase(FrameProfile::Phase::Submit, std::chrono::duration<double>(t2 - t1).count());
}

void WindowLoop::addPhase(FrameProfile::Phase phase, double seconds) {
    profile_.add(phase, seconds);
    overlayWindow_.add(phase, seconds);
}

void WindowLoop::endProfiledFrame(bool timed) {
    const RenderStats drawn = device_->stats();
    if (timed) {
        profile_.endFrame(drawn);
    } else {
        // Drops the phase times gathered during the warm-up; the overlay keeps its own profile and
        // shows those frames too.
        profile_.reset();
    }
    if (!overlayOn_) return;
    overlayWindow_.endFrame(drawn);
    if (since(overlayStart_) >= kOverlaySeconds) {
        // The finished half second is copied, so the figures on screen hold still while the next
        // one fills.
        overlayShown_ = overlayWindow_;
        overlayWindow_.reset();
        overlayStart_ = Clock::now();
    }
}

bool WindowLoop::run(const std::function<bool()>& afterFrame) {
    const double frameSeconds = world_.config().frameSeconds;
    const bool screenshot = !o_.screenshotFile.empty();
    const long long shotFrame = o_.atFrame.value_or(60);
    long long gameFrames = 0, drawnFrames = 0;
    Clock::time_point statsStart;
    double behind = 0;
    Clock::time_point last = Clock::now();
    bool ok = true;
    for (;;) {
        if (!handleEvents()) break;
        Clock::time_point now = Clock::now();
        // With 0.05 s behind and steps of 0.02 s, two steps run, 0.01 s stays for the next pass
        // and alpha is 0.5.
        behind += std::chrono::duration<double>(now - last).count();
        last = now;
        int steps = 0;
        // A screenshot steps exactly one game frame per drawn frame, so the picture of frame N
        // is the same however fast the machine draws.
        while (screenshot ? steps < 1 : (behind >= frameSeconds && steps < kMaxStepsPerDraw)) {
            Clock::time_point stepStart = Clock::now();
            world_.step();
            addPhase(FrameProfile::Phase::Game, since(stepStart));
            ++gameFrames;
            ++steps;
            behind -= frameSeconds;
            // Ends at once, without drawing this frame or printing the statistics; the reason is
            // left to the callback's owner.
            if (!afterFrame()) return true;
            // Leaves only the stepping, so the last game frame is still drawn; the same check
            // after the swap ends the loop.
            if (o_.frames && gameFrames >= *o_.frames) break;
        }
        // After a 0.2 s hitch, four steps use 0.08 s and the other 0.12 s is dropped.
        if (behind > frameSeconds) behind = 0;  // fell behind: slow the game, do not spiral
        // A screenshot run steps without waiting for real time, which can take this below zero.
        if (behind < 0) behind = 0;
        float alpha = screenshot ? 1.0f : static_cast<float>(behind / frameSeconds);
        draw(alpha);
        // Frames count from 0, so frame 60 is on screen after the 61st step. The picture is saved
        // before the swap, as OpenGL leaves the back buffer undefined after it.
        if (screenshot && gameFrames > shotFrame) {
            ok = device_->saveScreenshot(o_.screenshotFile);
            break;
        }
        Clock::time_point swapStart = Clock::now();
        window_->swap();
        addPhase(FrameProfile::Phase::Swap, since(swapStart));
        ++drawnFrames;
        // The warm-up frames (uploads, first shader variants) are left out of every figure.
        endProfiledFrame(drawnFrames > kStatsWarmupFrames);
        // The clock starts once the last warm-up frame is done, matching the 60 frames subtracted
        // below.
        if (drawnFrames == kStatsWarmupFrames) {
            device_->finish();
            statsStart = Clock::now();
        }
        if (o_.frames && gameFrames >= *o_.frames) break;
    }
    if (o_.stats) {
        device_->finish();
        // With 660 drawn frames, 600 are timed; over 10 s that prints 60.0 fps and 16.667 ms. A
        // run that ends within the warm-up never set statsStart and prints zeros.
        long long timed = drawnFrames - kStatsWarmupFrames;
        double seconds =
            timed > 0 ? std::chrono::duration<double>(Clock::now() - statsStart).count() : 0.0;
        double fps = seconds > 0 ? static_cast<double>(timed) / seconds : 0.0;
        std::printf("frames=%lld fps=%.1f ms_per_frame=%.3f\n", timed > 0 ? timed : 0, fps,
                    fps > 0 ? 1000.0 / fps : 0.0);
        char line[256];
        std::printf("%s\n", profile_.line(line, sizeof line));
    }
    return ok;
}

}  // namespace ir::app
