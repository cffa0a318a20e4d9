#include "platform/backends/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/runtime/Log.h"

namespace ir {

namespace {

constexpr float kGravity = 9.80665f;  // SDL_STANDARD_GRAVITY

std::optional<Key> keyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return std::nullopt;
    }
}

int buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

Vec3 withGravityLength(float x) {
    x = std::clamp(x, -1.0f, 1.0f);
    return {x, 0.0f, -std::sqrt(1.0f - x * x)};
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0)
        controllersReady_ = true;
    else
        log::plain(std::string("Input: no game controllers (") + SDL_GetError() + ")");
}

SdlInput::~SdlInput() {
    for (const Controller& c : controllers_) SDL_GameControllerClose(c.handle);
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

void SdlInput::poll(std::int64_t, InputFrame& out) {
    readSizes();
    out.screenWidth = pixelWidth_;
    out.screenHeight = pixelHeight_;
    out.events.insert(out.events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    out.tilt = controllerTilt();
}

bool SdlInput::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !quit_;
}

void SdlInput::readSizes() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GetWindowSizeInPixels(window_, &pixelWidth_, &pixelHeight_);
}

void SdlInput::handle(const SDL_Event& e) {
    std::vector<InputEvent>& out = pending_;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            auto key = keyOf(e.key.keysym.sym);
            if (!key) break;
            const bool down = e.type == SDL_KEYDOWN;
            auto held = std::find(heldKeys_.begin(), heldKeys_.end(), *key);
            if (down && held == heldKeys_.end()) heldKeys_.push_back(*key);
            if (!down && held != heldKeys_.end()) heldKeys_.erase(held);
            out.push_back(InputEvent::keyChange(*key, down));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse_ = mousePixels(e.motion.x, e.motion.y);
            out.push_back(InputEvent::mouseMove(mouse_));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = buttonOf(e.button.button);
            if (b < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            heldButtons_[b] = down;
            mouse_ = mousePixels(e.button.x, e.button.y);
            out.push_back(InputEvent::mouseMove(mouse_));
            out.push_back(InputEvent::mouseButton(b, down));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool began = e.type == SDL_FINGERDOWN;
            const int id = fingerId(e.tfinger.fingerId, began);
            if (id < 0) break;  // a finger that was down before we lost focus
            const TouchPhase phase = began                    ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            const Vec2 at = fingerPixels(e.tfinger.x, e.tfinger.y);
            out.push_back(InputEvent::touch(id, phase, at));
            if (phase == TouchPhase::Ended)
                fingers_.erase(e.tfinger.fingerId);
            else
                fingers_[e.tfinger.fingerId].position = at;
            break;
        }
        case SDL_WINDOWEVENT:
            // Coordinates of later events in this batch use the new size.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) readSizes();
            break;
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) break;
            Controller c{gc, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)), false};
            if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) &&
                SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
                c.accelerometer = true;
            controllers_.push_back(c);
            log::plain(
                std::string("Input: controller '") + SDL_GameControllerName(gc) + "'" +
                (c.accelerometer ? " steers by its accelerometer" : " steers by its left stick"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(controllers_, [&](const Controller& c) {
                if (c.instance != e.cdevice.which) return false;
                SDL_GameControllerClose(c.handle);
                return true;
            });
            break;
        default:
            break;
    }
}

void SdlInput::releaseEverything() {
    std::vector<InputEvent>& out = pending_;
    for (Key k : heldKeys_) out.push_back(InputEvent::keyChange(k, false));
    heldKeys_.clear();
    for (int b = 0; b < kMouseButtons; ++b)
        if (heldButtons_[b]) out.push_back(InputEvent::mouseButton(b, false));
    std::fill(std::begin(heldButtons_), std::end(heldButtons_), false);
    for (const auto& [sdlId, finger] : fingers_)
        out.push_back(InputEvent::touch(finger.id, TouchPhase::Canceled, finger.position));
    fingers_.clear();
}

// --- coordinates ---

Vec2 SdlInput::mousePixels(int x, int y) const {
    const float sx = windowWidth_ > 0
                         ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_)
                         : 1.0f;
    const float sy = windowHeight_ > 0
                         ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_)
                         : 1.0f;
    return {static_cast<float>(x) * sx,
            static_cast<float>(pixelHeight_) - static_cast<float>(y) * sy};
}

Vec2 SdlInput::fingerPixels(float x, float y) const {
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

int SdlInput::fingerId(std::int64_t sdlFinger, bool assign) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second.id;
    if (!assign) return -1;
    int id = 0;
    auto taken = [&](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const auto& entry) { return entry.second.id == candidate; });
    };
    while (taken(id)) ++id;
    fingers_[sdlFinger] = Finger{id, {0, 0}};
    return id;
}

// --- tilt ---

Vec3 SdlInput::tiltFromAccelerometer(const float a[3]) {
    return {-a[0] / kGravity, a[2] / kGravity, -a[1] / kGravity};
}

std::optional<Vec3> SdlInput::tiltFromStick(float stickX) {
    const float s = std::clamp(stickX, -1.0f, 1.0f);
    if (std::fabs(s) < kStickDeadZone) return std::nullopt;
    const float reach = (std::fabs(s) - kStickDeadZone) / (1.0f - kStickDeadZone);
    return withGravityLength(std::copysign(reach * InputSystem::kKeyTilt, s));
}

std::optional<Vec3> SdlInput::controllerTilt() const {
    for (const Controller& c : controllers_) {
        float a[3] = {0, 0, 0};
        if (c.accelerometer &&
            SDL_GameControllerGetSensorData(c.handle, SDL_SENSOR_ACCEL, a, 3) == 0)
            return tiltFromAccelerometer(a);
    }
    if (!controllers_.empty()) {
        const Sint16 raw =
            SDL_GameControllerGetAxis(controllers_.front().handle, SDL_CONTROLLER_AXIS_LEFTX);
        return tiltFromStick(static_cast<float>(raw) / 32767.0f);
    }
    return std::nullopt;
}

}  // namespace ir
