#pragma once
// Where input comes from: the SDL window (touch, mouse, keyboard, game controllers) or a script
// (headless runs and tests). The input system asks its source once at the start of every frame
// for what happened since the previous one, in order.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/input/Input.h"

namespace ir {

struct InputEvent {
    // Focus: the window gained (down) or lost (!down) focus. A source that loses focus sends
    // the releases and cancels of everything held first.
    enum class Type { Key, MouseButton, MouseMove, Touch, PadButton, Focus };
    Type type = Type::Key;
    Key key = Key::Space;                  // Key
    int button = 0;                        // MouseButton
    PadButton pad = PadButton::A;          // PadButton
    bool down = false;                     // Key, MouseButton, PadButton, Focus
    int fingerId = 0;                      // Touch: small ids, 0 first, reused once a finger lifts
    TouchPhase phase = TouchPhase::Began;  // Touch: Began, Moved, Ended or Canceled
    Vec2 position{0, 0};                   // MouseMove, Touch: pixels, bottom-left origin

    static InputEvent keyChange(Key k, bool isDown) {
        InputEvent e;
        e.type = Type::Key;
        e.key = k;
        e.down = isDown;
        return e;
    }
    static InputEvent mouseButton(int b, bool isDown) {
        InputEvent e;
        e.type = Type::MouseButton;
        e.button = b;
        e.down = isDown;
        return e;
    }
    static InputEvent padButton(PadButton b, bool isDown) {
        InputEvent e;
        e.type = Type::PadButton;
        e.pad = b;
        e.down = isDown;
        return e;
    }
    static InputEvent focus(bool gained) {
        InputEvent e;
        e.type = Type::Focus;
        e.down = gained;
        return e;
    }
    static InputEvent mouseMove(Vec2 p) {
        InputEvent e;
        e.type = Type::MouseMove;
        e.position = p;
        return e;
    }
    static InputEvent touch(int finger, TouchPhase ph, Vec2 p) {
        InputEvent e;
        e.type = Type::Touch;
        e.fingerId = finger;
        e.phase = ph;
        e.position = p;
        return e;
    }
};

// One frame's report from a source.
struct InputFrame {
    std::vector<InputEvent> events;
    // The tilt when the source measures one (g, as Input::acceleration); nothing lets the A and D
    // keys steer instead.
    std::optional<Vec3> tilt;
    int screenWidth = 1280, screenHeight = 720;  // pixels
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // `frame` is the world's frame count of the frame about to run. `out` arrives cleared of
    // events and holds the previous frame's tilt and screen size.
    virtual void poll(std::int64_t frame, InputFrame& out) = 0;
    // Input::rumble, already clamped; sources without motors ignore it.
    virtual void rumble(float /*strength*/, float /*seconds*/) {}
};

}  // namespace ir
