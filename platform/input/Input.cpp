/*
 * Answers game code's questions about input by finding the InputSystem of the current world on
 * each call and reading its state for this frame. Nothing is cached here, so answers change once
 * the system runs its next frame or another world becomes current. Without a world or a system,
 * queries fall back to idle values. The name tables serve scripts: a name's position in its table
 * is the enum value, so lookups work in both directions.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/runtime/Log.h"

namespace ir {

namespace {

// In the order of Key.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "left", "right", "up", "down", "escape", "space", "return", "tab", "backspace",
    "leftshift", "rightshift", "leftcontrol", "rightcontrol", "leftalt", "rightalt",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
// clang-format on

// In the order of PadButton.
constexpr std::array<std::string_view, kPadButtonCount> kPadButtonNames = {
    "a",           "b",           "x",    "y",     "start",        "back",
    "up",          "down",        "left", "right", "leftshoulder", "rightshoulder",
    "lefttrigger", "righttrigger"};

std::string lowerCase(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Null when no world is current or the world has no input system, so callers test the result. The
// pointer is const because queries only read; rumble changes the system and does its own lookup.
const InputSystem* system() {
    World* world = World::currentOrNull();
    return world ? InputSystem::of(*world) : nullptr;
}

// Keeps a bad index away from the system's button arrays, which do not check it. Callers test this
// before the system pointer, so a wrong number is logged even without a system.
bool validButton(int button) {
    if (button >= 0 && button < kMouseButtons) return true;
    log::error("Input: mouse button " + std::to_string(button) + " does not exist (0..2)");
    return false;
}

}  // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("?");
}

// Names longer than 16 characters are refused before being copied; the longest key name has 12.
// The two aliases are tested apart from the table, so "Enter" gives Key::Return, for which keyName
// answers "return".
std::optional<Key> keyFromName(std::string_view name) {
    if (name.empty() || name.size() > 16) return std::nullopt;
    const std::string lower = lowerCase(name);
    if (lower == "back") return Key::Escape;
    if (lower == "enter") return Key::Return;
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view padButtonName(PadButton button) {
    const auto i = static_cast<std::size_t>(button);
    return i < kPadButtonNames.size() ? kPadButtonNames[i] : std::string_view("?");
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
    if (name.empty() || name.size() > 16) return std::nullopt;
    const std::string lower = lowerCase(name);
    for (std::size_t i = 0; i < kPadButtonNames.size(); ++i)
        if (kPadButtonNames[i] == lower) return static_cast<PadButton>(i);
    return std::nullopt;
}

int Input::touchCount() {
    const InputSystem* s = system();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::touch(int index) {
    // touchCount() is 0 without a system, so passing this test also proves that system() is not
    // null.
    if (index >= 0 && index < touchCount())
        return system()->touches()[static_cast<std::size_t>(index)];
    log::error("Input: touch " + std::to_string(index) + " does not exist (" +
               std::to_string(touchCount()) + " touches)");
    return Touch{};
}

Vec2 Input::mousePosition() {
    const InputSystem* s = system();
    return s ? s->mousePosition() : Vec2{0, 0};
}

bool Input::getMouseButton(int b) {
    const InputSystem* s = system();
    return validButton(b) && s && s->button(b);
}

bool Input::getMouseButtonDown(int b) {
    const InputSystem* s = system();
    return validButton(b) && s && s->buttonDown(b);
}

bool Input::getMouseButtonUp(int b) {
    const InputSystem* s = system();
    return validButton(b) && s && s->buttonUp(b);
}

bool Input::getKey(Key k) {
    const InputSystem* s = system();
    // Key::Count and higher values would index past the bitsets, whose operator[] does no range
    // check. Unlike a bad mouse button, a bad key reads as up without a log entry.
    return k < Key::Count && s && s->key(k);
}

bool Input::getKeyDown(Key k) {
    const InputSystem* s = system();
    return k < Key::Count && s && s->keyDown(k);
}

bool Input::getKeyUp(Key k) {
    const InputSystem* s = system();
    return k < Key::Count && s && s->keyUp(k);
}

bool Input::getPadButton(PadButton b) {
    const InputSystem* s = system();
    return b < PadButton::Count && s && s->padButton(b);
}

bool Input::getPadButtonDown(PadButton b) {
    const InputSystem* s = system();
    return b < PadButton::Count && s && s->padButtonDown(b);
}

bool Input::getPadButtonUp(PadButton b) {
    const InputSystem* s = system();
    return b < PadButton::Count && s && s->padButtonUp(b);
}

bool Input::hasFocus() {
    const InputSystem* s = system();
    // Reads as focused without a system, so a run with no input does not look like one in the
    // background.
    return !s || s->hasFocus();
}

bool Input::focusLost() {
    const InputSystem* s = system();
    return s && s->focusLost();
}

Vec3 Input::acceleration() {
    const InputSystem* s = system();
    return s ? s->acceleration() : Vec3{0, 0, -1};
}

int Input::screenWidth() {
    const InputSystem* s = system();
    return s ? s->screenWidth() : InputFrame{}.screenWidth;
}

int Input::screenHeight() {
    const InputSystem* s = system();
    return s ? s->screenHeight() : InputFrame{}.screenHeight;
}

void Input::rumble(float strength, float seconds) {
    // NaN would pass through clamp and min unchanged, so it is refused first. A request of
    // strength 1.7 for 5 seconds goes on as 1.0 for 2.0.
    if (std::isnan(strength) || std::isnan(seconds) || seconds <= 0) return;
    World* world = World::currentOrNull();
    InputSystem* s = world ? InputSystem::of(*world) : nullptr;
    if (s) s->rumble(std::clamp(strength, 0.0f, 1.0f), std::min(seconds, kMaxRumbleSeconds));
}

}  // namespace ir
