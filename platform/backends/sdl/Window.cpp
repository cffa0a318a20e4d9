/*
 * Creates the game's window with its OpenGL 3.3 core context, shows finished frames and drains
 * SDL's event queue. create() builds the object step by step and returns null if a needed step
 * fails; the destructor undoes whatever had been done by then. pumpEvents() passes each event to
 * the caller's sink and reports quit, size changes and the profile key itself. An event taken from
 * SDL's queue is gone, so only one loop should do the pumping.
 */
#include "platform/backends/sdl/Window.h"

#include "platform/render/Texture.h"
#include "platform/runtime/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

namespace ir {

namespace {
// A missing or broken icon file costs only the icon (the loader says why).
void setIcon(SDL_Window* window, const std::string& path) {
    std::shared_ptr<Texture> icon = Texture::load(path);
    if (!icon) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon->width(), icon->height(), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::plain(std::string("window: no icon: ") + SDL_GetError());
        return;
    }
    // Texture rows follow each other without gaps, but a surface row may be padded to its pitch,
    // so the copy goes row by row. With a height of 32, surface row 0 comes from texture row 31.
    const std::size_t row = static_cast<std::size_t>(icon->width()) * 4;
    // Textures keep the bottom row first; surfaces the top one.
    for (int y = 0; y < icon->height(); ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch),
                    &icon->pixels()[static_cast<std::size_t>(icon->height() - 1 - y) * row], row);
    // SDL makes its own copy of the icon, so the surface can be freed right away.
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& o) {
    // Returns before a Window exists, because the destructor would leave a subsystem that never
    // started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("window: cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    // These attributes must be set before the window is created, as SDL chooses its pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // From here on every early return destroys the object, which frees what has been made so far
    // and leaves the video subsystem.
    auto w = std::unique_ptr<Window>(new Window());
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  o.width, o.height, flags);
    if (!w->window_) {
        log::error("window: cannot create a " + std::to_string(o.width) + "x" +
                   std::to_string(o.height) + " window: " + SDL_GetError());
        return nullptr;
    }
    if (!o.iconPath.empty()) setIcon(w->window_, o.iconPath);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        log::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    // Needs the context to be current, which creating it has just done. The version is ten times
    // the major number plus the minor: 3.3 reads as 33.
    if (epoxy_gl_version() < 33) {
        log::error("window: OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10) + " is below the 3.3 needed");
        return nullptr;
    }
    // A driver that won't change vsync costs only a log line; the window is still returned.
    w->setVsync(o.vsync);
    return w;
}

// The context goes before the window it was made for. Either may be null when create() gave up
// halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Only SDL_Quit frees SDL's D-Bus connection (a leak under LeakSanitizer otherwise).
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool Window::setVsync(bool on) {
    // Acts on the context current in the calling thread, so that must be this window's.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
    log::plain(std::string("window: cannot turn vsync ") + (on ? "on" : "off") + ": " +
               SDL_GetError());
    return false;
}

bool Window::toggleFullscreen() {
    const Uint32 mode = isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, mode) != 0) {
        log::error(std::string("window: cannot change fullscreen: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool Window::isFullscreen() const {
    // The desktop flag includes the bit of ordinary fullscreen, so this is true for both kinds.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Window::Pumped Window::pumpEvents(const std::function<void(const SDL_Event&)>& sink) {
    Pumped out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The sink sees the event before the window acts on it, and sees the window's own keys
        // too, so F11 or F3 also reaches the input code.
        if (sink) sink(e);
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
                break;
            case SDL_KEYDOWN: {
                bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
                // Without the repeat check, holding the key down would switch back and forth.
                if ((e.key.keysym.sym == SDLK_F11 || altEnter) && !e.key.repeat) {
                    toggleFullscreen();
                    // Reported at once, without waiting for SDL's own size event, so the caller
                    // reads the drawable size again after this pump.
                    out.resized = true;
                }
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) out.profileToggled = true;
                break;
            }
            default:
                break;
        }
    }
    return out;
}

}  // namespace ir
