#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy), made
// current on creation. pumpEvents() takes the window's events.
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace ir {

struct WindowOptions {
    std::string title = "Ironroad";
    int width = 1280, height = 720;  // window size in screen coordinates
    bool fullscreen = false;         // desktop fullscreen
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;   // for offscreen tests: draws and reads back without showing
    std::string iconPath;  // a PNG for the title bar and task switcher; empty: SDL's own
};

class Window {
  public:
    // Null, with an error line saying what failed, when SDL video, the window or a 3.3 core
    // context cannot be had.
    static std::unique_ptr<Window> create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    void swap();
    // Size of the GL drawable in pixels (may differ from the window size on high-DPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    // False (with a plain log line) when the driver refuses; vsync off then may still throttle.
    bool setVsync(bool on);
    // Switches between windowed and desktop fullscreen; false (error logged) if SDL refuses.
    bool toggleFullscreen();
    bool isFullscreen() const;

    struct Pumped {
        bool quit = false;            // the window was closed
        bool resized = false;         // the drawable changed size (a resize or a fullscreen toggle)
        bool profileToggled = false;  // F3: show or hide the frame profile overlay
    };
    // Takes every pending SDL event, hands each to `sink` (may be empty), and acts on the
    // window's own: close, size changes, F11 and Alt+Enter for fullscreen, F3 for the profile.
    Pumped pumpEvents(const std::function<void(const SDL_Event&)>& sink);

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace ir
