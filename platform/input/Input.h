#pragma once
// What the player does, as game code reads it: touches, the mouse, keys and the device's tilt.
// The state is taken once at the start of each frame (input runs first) and holds still for the
// whole frame; Down/Up edges are true only in the frame of the change. A press and release that
// both happen between two frames still show: down in one frame, up in the next.
//
// Positions are pixels of the drawn picture with the origin at the BOTTOM-left. The mouse also
// appears as touch fingerId 0 while no real touch is active (left button down = Began, moving
// while held = Moved, held still = Stationary, up = Ended), so every on-screen control works with
// a mouse. Without an input system in the running world everything reads as idle.
//
// Game controller buttons read like keys (getPadButton, with down/up edges); the triggers count
// as pressed past kPadTriggerPress of their travel. The whole window (or, on a phone, the app)
// losing focus cancels every touch, releases every key and button, and shows in focusLost() for
// that one frame: the run pauses on it.
//
// Screen controls that must see a press and a release of one frame both (the touch dispatcher)
// read the frame's events in order from InputSystem::frameEvents() instead of this state.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/runtime/Math.h"

namespace ir {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position{0, 0};       // pixels, bottom-left origin
    Vec2 deltaPosition{0, 0};  // since the previous frame; zero when it began
    TouchPhase phase = TouchPhase::Canceled;
};

// clang-format off
enum class Key : std::uint8_t {
    Left, Right, Up, Down,
    Escape,  // also the phone's back key
    Space, Return, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
constexpr int kKeyCount = static_cast<int>(Key::Count);

// Lower-case names as scripts write them: "left", "escape", "leftcontrol", "a", "7", "f11".
std::string_view keyName(Key key);
// Any case; "back" is Escape and "enter" is Return. Nothing for an unknown name.
std::optional<Key> keyFromName(std::string_view name);

constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

// clang-format off
enum class PadButton : std::uint8_t {
    A, B, X, Y, Start, Back,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    LeftShoulder, RightShoulder, LeftTrigger, RightTrigger,
    Count
};
// clang-format on
constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);
constexpr float kPadTriggerPress = 0.5f;  // of the trigger's travel
constexpr float kPadTriggerRelease =
    0.4f;  // a little lower, so a trigger held there never flickers

// Names as scripts write them: "a", "b", "x", "y", "start", "back", "up", "down", "left",
// "right" (the d-pad), "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger".
std::string_view padButtonName(PadButton button);
// Any case; nothing for an unknown name.
std::optional<PadButton> padButtonFromName(std::string_view name);

class Input {
  public:
    static int touchCount();
    // Touches in the order they began. An index out of range logs an error and returns a touch
    // with fingerId -1.
    static Touch touch(int index);

    static Vec2 mousePosition();
    // Buttons 0..2; others log an error and read as up.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);

    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);

    // Any game controller's button (all controllers count as one pad).
    static bool getPadButton(PadButton button);
    static bool getPadButtonDown(PadButton button);
    static bool getPadButtonUp(PadButton button);

    // False from the frame the window lost focus until it has it again.
    static bool hasFocus();
    // True in the one frame focus was lost.
    static bool focusLost();

    // The device's tilt as the direction of gravity in g, in the screen's frame (x right, y up
    // the screen, z out of it): lying flat it is (0, 0, -1); tilting the right edge down gives
    // +x, which the game steers by.
    static Vec3 acceleration();

    static int screenWidth();
    static int screenHeight();

    // Asks every game controller to rumble at `strength` (0..1, clamped) for `seconds` (up to
    // kMaxRumbleSeconds); a later request replaces one still running. Nothing happens without a
    // controller; the input system keeps the last request, so headless runs and tests see it.
    static void rumble(float strength, float seconds);
    static constexpr float kMaxRumbleSeconds = 2.0f;
};

}  // namespace ir
