/*
 * Turns SDL events into the input events of the next game frame. handle() translates each event as
 * it comes and queues the result in pending_; poll() empties that queue into the frame and adds
 * the drawable size and a tilt read at that moment. What is held down (keys, mouse buttons,
 * fingers, pad buttons per controller) is remembered alongside, so that losing focus or unplugging
 * a controller can queue the matching releases. Coordinates are converted while handling, so they
 * depend on the sizes known when the event is handled, not when the frame is polled.
 */
#include "platform/backends/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/runtime/Log.h"

namespace ir {

namespace {

constexpr float kGravity = 9.80665f;  // SDL_STANDARD_GRAVITY

// Letters, digits and function keys are mapped by their distance from the first of their range, so
// Key must keep A..Z, Digit0..Digit9 and F1..F12 consecutive and in that order: SDLK_c is 2 past
// SDLK_a and becomes Key::A + 2. Any other symbol has to be listed in the switch; an unlisted one
// gives nothing and handle() drops the event.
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

// SDL numbers the middle button before the right one, so the index can't be had by subtracting.
// The result indexes heldButtons_, and callers must drop -1 (side buttons, for one) before using
// it.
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

// Picks z so that the vector has length 1, pointing down as for a device lying flat: x = 0.6 gives
// (0.6, 0, -0.8). The clamp keeps the square root from a negative argument, which would give NaN.
Vec3 withGravityLength(float x) {
    x = std::clamp(x, -1.0f, 1.0f);
    return {x, 0.0f, -std::sqrt(1.0f - x * x)};
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window, const std::string& controllerDatabase) : window_(window) {
    // One finger must not also press the mouse, nor one click also touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Failure here costs only the controllers: touch, mouse and keyboard events are still handled.
    // The flag also tells the destructor whether there is a subsystem to shut down again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0)
        controllersReady_ = true;
    else
        log::plain(std::string("Input: no game controllers (") + SDL_GetError() + ")");
    // Controllers already plugged in arrive as "added" events, after the mappings are known.
    if (controllersReady_ && !controllerDatabase.empty())
        loadControllerDatabase(controllerDatabase);
}

int SdlInput::loadControllerDatabase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Input: controller database " + path +
                   " cannot be read; SDL's own mappings only");
        return 0;
    }
    // The comma belongs to the comparison: it makes the whole platform name match, not just the
    // start of a longer one.
    const std::string platform = std::string("platform:") + SDL_GetPlatform() + ",";
    int added = 0, refused = 0, number = 0;
    std::string line, lines, firstError;
    while (std::getline(in, line)) {
        // Counted before anything is skipped, so comments and blank lines count too and the
        // numbers in the log are those a text editor shows.
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // A line that names no platform at all is tried on every platform.
        const std::size_t at = line.find("platform:");
        if (at != std::string::npos && line.compare(at, platform.size(), platform) != 0) continue;
        // A line without the closing comma SDL's own files carry is still read.
        if (SDL_GameControllerAddMapping(line.c_str()) >= 0) {
            // SDL returns 1 for a new mapping and 0 for one that replaces a known mapping; both
            // count as added.
            ++added;
            continue;
        }
        // Only the first five line numbers are kept, while the count goes on: with seven refusals
        // the message says 7, lists five lines and ends in ", ...".
        if (refused++ < 5) lines += (lines.empty() ? "" : ", ") + std::to_string(number);
        // Read at once, because a later SDL call may overwrite the error text.
        if (firstError.empty()) firstError = SDL_GetError();
    }
    // A single refusal is told as path:line; several share one message, so a bad file does not
    // flood the log.
    if (refused == 1)
        log::error("Input: " + path + ":" + lines + ": controller mapping refused (" + firstError +
                   ")");
    else if (refused > 1)
        log::error("Input: " + path + ": " + std::to_string(refused) +
                   " controller mappings refused (lines " + lines + (refused > 5 ? ", ..." : "") +
                   "; first: " + firstError + ")");
    log::debug("Input: " + std::to_string(added) + " controller mappings from " + path);
    return added;
}

// The controllers are closed while their subsystem is still running, and the subsystem is left
// only if the constructor managed to start it.
SdlInput::~SdlInput() {
    for (const Controller& c : controllers_) SDL_GameControllerClose(c.handle);
    if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Events are appended, so whatever the frame already holds stays in front of them. The tilt is
// replaced, even by "none", and is a reading of this moment rather than something queued. The
// frame number plays no part.
void SdlInput::poll(std::int64_t, InputFrame& out) {
    readSizes();
    out.screenWidth = pixelWidth_;
    out.screenHeight = pixelHeight_;
    out.events.insert(out.events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    out.tilt = controllerTilt();
}

// Empties SDL's queue completely, even after a quit event in the middle of it. Nothing resets
// quit_, so once quit has been seen every later call returns false as well.
bool SdlInput::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return !quit_;
}

void SdlInput::setSizes(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight) {
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
}

// Both sizes are needed: the mouse arrives in window units and is scaled to pixels, and on
// high-DPI screens the two differ. Without a window the values from setSizes() stay.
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
            // A key held down makes SDL send further key-down events; only the first is a change.
            if (e.key.repeat) break;
            auto key = keyOf(e.key.keysym.sym);
            if (!key) break;
            const bool down = e.type == SDL_KEYDOWN;
            // Each key is listed at most once, so releaseEverything() queues one release for it.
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
            // The move goes first, so that the press or release happens where the pointer is now,
            // even if no motion event reported that place.
            out.push_back(InputEvent::mouseMove(mouse_));
            out.push_back(InputEvent::mouseButton(b, down));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const bool began = e.type == SDL_FINGERDOWN;
            // Only a landing finger may be given an id. A move or lift of an unknown finger yields
            // -1 and is dropped.
            const int id = fingerId(e.tfinger.fingerId, began);
            if (id < 0) break;  // down before we lost focus, or beyond the last slot
            const TouchPhase phase = began                    ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            const Vec2 at = fingerPixels(e.tfinger.x, e.tfinger.y);
            out.push_back(InputEvent::touch(id, phase, at));
            // The lift is queued before the finger is forgotten, and forgetting it frees its id,
            // so a finger landing later in the same batch can take that id. For a finger still
            // down the position is kept, because a cancellation must report where it last was.
            if (phase == TouchPhase::Ended)
                fingers_.erase(e.tfinger.fingerId);
            else
                fingers_[e.tfinger.fingerId].position = at;
            break;
        }
        case SDL_WINDOWEVENT:
            // Coordinates of later events in this batch use the new size.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) loseFocus();
            // A regained focus may be announced both by the window and by the app coming to the
            // foreground; focused_ lets only the first of them queue an event.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                focused_ = true;
                out.push_back(InputEvent::focus(true));
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) readSizes();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            loseFocus();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (!focused_) {
                focused_ = true;
                out.push_back(InputEvent::focus(true));
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = padButtonOf(e.cbutton.button))
                padChange(e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            if (!left && e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) break;
            const PadButton b = left ? PadButton::LeftTrigger : PadButton::RightTrigger;
            // Travel between the two thresholds changes nothing, so a trigger resting near one of
            // them does not flicker between pressed and released. Axis events come in a stream
            // while the trigger moves; padChange() queues only the real changes.
            const float travel = static_cast<float>(e.caxis.value) / 32767.0f;
            if (travel >= kPadTriggerPress) padChange(e.caxis.which, b, true);
            if (travel < kPadTriggerRelease) padChange(e.caxis.which, b, false);
            break;
        }
        // SDL fills cdevice.which differently for the two events: with "added" it is a device
        // index, with "removed" an instance id. The two can't be swapped.
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            break;
        default:
            break;
    }
}

// --- controllers coming and going ---

void SdlInput::openController(int deviceIndex) {
    // SDL also reports a controller as added when a mapping for it arrives later.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Compared by instance id, which stays with a controller while it is connected; device indexes
    // shift as others come and go. A second entry would hold a second handle to the same
    // controller.
    for (const Controller& c : controllers_)
        if (c.instance == instance) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        log::error(std::string("Input: a controller was plugged in but cannot be opened (") +
                   SDL_GetError() + ")");
        return;
    }
    const char* name = SDL_GameControllerName(gc);
    Controller c{gc, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)), false,
                 name ? name : "unnamed"};
    // Having the sensor is not enough, as SDL leaves it off until it is enabled. If enabling
    // fails, the controller counts as one without an accelerometer.
    if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
        c.accelerometer = true;
    log::plain("Input: controller '" + c.name + "'" +
               (c.accelerometer ? " steers by its accelerometer" : " steers by its left stick"));
    // Appended at the end, so the controller connected longest stays in front; its stick is the
    // one that steers. The name has been logged by now, since the move empties c.
    controllers_.push_back(std::move(c));
}

// The buttons are released through padChange() while the others' state is still there, so a button
// that another controller also holds queues no release. The entry is erased afterwards because
// padChange() creates one when it finds none.
void SdlInput::closeController(std::int32_t instance) {
    for (int b = 0; b < kPadButtonCount; ++b) padChange(instance, static_cast<PadButton>(b), false);
    padHeld_.erase(instance);
    std::erase_if(controllers_, [&](const Controller& c) {
        if (c.instance != instance) return false;
        log::plain("Input: controller '" + c.name + "' removed");
        SDL_GameControllerClose(c.handle);
        return true;
    });
}

void SdlInput::rumble(float strength, float seconds) {
    // Both motors take the same 16-bit level: strength 0.5 gives 32767, and 0.25 seconds become
    // 250 ms. Strength outside 0..1 is clamped, and a negative duration counts as zero.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    const auto ms = static_cast<Uint32>(std::max(seconds, 0.0f) * 1000.0f);
    // A controller without motors says so; that is no fault of the game's.
    for (const Controller& c : controllers_) SDL_GameControllerRumble(c.handle, level, level, ms);
}

std::uint32_t SdlInput::padHeld() const {
    std::uint32_t all = 0;
    for (const auto& [instance, held] : padHeld_) all |= held;
    return all;
}

// Every controller counts as one pad: a button is down while any controller holds it.
void SdlInput::padChange(std::int32_t instance, PadButton b, bool down) {
    // Without focus presses are ignored but releases still go through, so no bit can stay set.
    if (!focused_ && down) return;
    const std::uint32_t bit = 1u << static_cast<unsigned>(b);
    // The combined state is compared before and after this controller's own bit changes. If two
    // controllers hold A and one lets go, the other's bit keeps the combination set and nothing is
    // queued; the second release clears it and queues the event.
    const bool before = (padHeld() & bit) != 0;
    std::uint32_t& held = padHeld_[instance];
    held = down ? held | bit : held & ~bit;
    const bool after = (padHeld() & bit) != 0;
    if (before != after) pending_.push_back(InputEvent::padButton(b, after));
}

void SdlInput::loseFocus() {
    if (!focused_) return;
    // The loss first: what it releases is a cancellation, not a player letting go.
    pending_.push_back(InputEvent::focus(false));
    releaseEverything();
    // From here on padChange() drops new presses. The guard at the top makes a second report of
    // the same loss, by the window and then by the app, do nothing.
    focused_ = false;
}

std::optional<PadButton> SdlInput::padButtonOf(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

// Queues a release for everything held and forgets it in the same pass. A finger still on the
// screen afterwards is unknown to fingerId(), so its moves are ignored until it lands again.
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
    // The combined mask is taken before the map is cleared. A button held on several controllers
    // thus gets one release, matching the one press that was queued.
    const std::uint32_t held = padHeld();
    padHeld_.clear();
    for (int b = 0; b < kPadButtonCount; ++b)
        if (held & (1u << b))
            out.push_back(InputEvent::padButton(static_cast<PadButton>(b), false));
}

// --- coordinates ---

Vec2 SdlInput::mousePixels(int x, int y) const {
    // With a 1280x720 window drawn at 2560x1440 pixels both factors are 2, and the mouse at (100,
    // 50) becomes (200, 1340). A window size of zero falls back to a factor of 1 instead of
    // dividing by it.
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
    // At 1280x720 a finger at (0.25, 0.25), near the top left, becomes (320, 540).
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

int SdlInput::fingerId(std::int64_t sdlFinger, bool assign) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second.id;
    if (!assign) return -1;
    // Searches upward for the lowest free id: with 0, 1 and 2 down, lifting 1 makes the next
    // finger 1 again. At most kMaxFingers entries exist, so the search ends at kMaxFingers at the
    // latest. In that case nothing is stored, which is why the later moves of that finger are
    // ignored too.
    int id = 0;
    auto taken = [&](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const auto& entry) { return entry.second.id == candidate; });
    };
    while (taken(id)) ++id;
    if (id >= kMaxFingers) return -1;
    // The position is only a placeholder; handle() stores the real one in the same step.
    fingers_[sdlFinger] = Finger{id, {0, 0}};
    return id;
}

// --- tilt ---

Vec3 SdlInput::tiltFromAccelerometer(const float a[3]) {
    // Turned 30 degrees to the right, the controller reads about (-4.90, 8.49, 0), which becomes
    // (0.5, 0, -0.87). The length is not forced to 1, so shaking the controller shows up as more
    // or less than 1 g.
    return {-a[0] / kGravity, a[2] / kGravity, -a[1] / kGravity};
}

std::optional<Vec3> SdlInput::tiltFromStick(float stickX) {
    const float s = std::clamp(stickX, -1.0f, 1.0f);
    if (std::fabs(s) < kStickDeadZone) return std::nullopt;
    // Rescales what is left beyond the dead zone to 0..1, so the tilt grows from zero at its edge
    // instead of jumping. A stick at 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, half of kKeyTilt;
    // copysign then restores the side.
    const float reach = (std::fabs(s) - kStickDeadZone) / (1.0f - kStickDeadZone);
    return withGravityLength(std::copysign(reach * InputSystem::kKeyTilt, s));
}

std::optional<Vec3> SdlInput::controllerTilt() const {
    // The first accelerometer that can be read wins, wherever its controller stands in the list; a
    // failed reading moves on to the next. Only when none answers is the front controller's stick
    // used.
    for (const Controller& c : controllers_) {
        float a[3] = {0, 0, 0};
        if (c.accelerometer &&
            SDL_GameControllerGetSensorData(c.handle, SDL_SENSOR_ACCEL, a, 3) == 0)
            return tiltFromAccelerometer(a);
    }
    if (!controllers_.empty()) {
        const Sint16 raw =
            SDL_GameControllerGetAxis(controllers_.front().handle, SDL_CONTROLLER_AXIS_LEFTX);
        // The raw value reaches -32768, a little beyond -1 after the division; tiltFromStick()
        // clamps it.
        return tiltFromStick(static_cast<float>(raw) / 32767.0f);
    }
    return std::nullopt;
}

}  // namespace ir
