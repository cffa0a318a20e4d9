#pragma once
// The input module in the frame loop: at frame begin it asks its source what happened since
// the previous frame and turns that into the state Input reads for the whole frame.
//
// Rules it applies, the same for every source:
//   - a control changes at most once per frame; a later change of the same key, button or
//     finger waits for the next frame, so a tap between two frames is never lost; what waits
//     is queued per control in the order it came, and a frame takes only from the fronts of
//     those queues, so a backlog (ten million events in one frame) costs no later frame more
//     than the events it takes;
//   - a touch that got no event in a frame is Stationary, one whose position changed is Moved;
//     Ended and Canceled touches are listed for one frame, then gone;
//   - frameEvents() lists every event of the frame as the source reported it, in order and
//     without that deferral (a press and a release of one frame are both there);
//   - the mouse is touch fingerId 0 while no real touch is active; a real touch arriving while
//     the mouse is held cancels the mouse's touch until the next press;
//   - losing focus releases every key, button and pad button and cancels every touch, even
//     what the source itself does not release;
//   - when the source measures no tilt, the A and D keys lean acceleration x towards -0.6 / +0.6
//     at 3 per second of unscaled frame time and back to 0 when released (z keeps the vector
//     one g long), so the game steers from a keyboard.
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/runtime/World.h"

namespace ir {

class InputSystem : public Subsystem {
  public:
    static constexpr float kKeyTilt = 0.6f;
    static constexpr float kKeyTiltRate = 3.0f;  // acceleration x per second

    // Joins `world`'s subsystems (make it the first, input starts the frame) and leaves them
    // when destroyed, so declare it after the world. No source: nothing ever happens.
    explicit InputSystem(World& world, std::unique_ptr<InputSource> source = nullptr);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem* of(const World& world) { return world.findSubsystem<InputSystem>(); }

    void setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
    InputSource* source() const { return source_.get(); }

    void frameBegin(World& world) override;

    // The events the source reported for this frame, in their order.
    const std::vector<InputEvent>& frameEvents() const { return frame_.events; }

    // How many waiting events this frame looked at: one more than it took per control at
    // most, whatever the length of the backlog behind them.
    std::size_t waitingLookedAt() const { return waitingLookedAt_; }

    // This frame's state (what Input returns).
    const std::vector<Touch>& touches() const { return visible_; }
    bool key(Key k) const { return keys_[index(k)]; }
    bool keyDown(Key k) const { return keysDown_[index(k)]; }
    bool keyUp(Key k) const { return keysUp_[index(k)]; }
    bool button(int b) const { return buttons_[b]; }
    bool buttonDown(int b) const { return buttonsDown_[b]; }
    bool buttonUp(int b) const { return buttonsUp_[b]; }
    bool padButton(PadButton b) const { return pad_[pindex(b)]; }
    bool padButtonDown(PadButton b) const { return padDown_[pindex(b)]; }
    bool padButtonUp(PadButton b) const { return padUp_[pindex(b)]; }
    bool hasFocus() const { return focused_; }
    bool focusLost() const { return focusLost_; }
    Vec2 mousePosition() const { return mouse_; }
    Vec3 acceleration() const { return acceleration_; }
    int screenWidth() const { return frame_.screenWidth; }
    int screenHeight() const { return frame_.screenHeight; }

    // Input::rumble: handed to the source and kept, counted, for whoever watches (tests).
    struct RumbleRequest {
        std::int64_t frame = -1;
        float strength = 0, seconds = 0;
    };
    void rumble(float strength, float seconds) {
        ++rumbleCount_;
        lastRumble_ = {world_.frameCount(), strength, seconds};
        if (source_) source_->rumble(strength, seconds);
    }
    int rumbleCount() const { return rumbleCount_; }
    const RumbleRequest& lastRumble() const { return lastRumble_; }

  private:
    struct Finger {
        Touch touch;
        Vec2 previous;
        bool changed = false;  // began or ended in this frame
    };
    // An event waiting for a later frame, numbered in the order events came.
    struct Waiting {
        std::uint64_t order;
        InputEvent event;
    };
    // The waiting events of one control, first in first out; pops never move the others.
    class Lane {
      public:
        bool empty() const { return count_ == 0; }
        const Waiting& front() const { return ring_[head_]; }
        void push(const Waiting& w);
        void pop();
        void clear() { head_ = count_ = 0; }

      private:
        std::vector<Waiting> ring_;
        std::size_t head_ = 0, count_ = 0;
    };
    // The controls that already wait in this frame: what comes after them for the same
    // control waits too.
    struct Holds {
        std::bitset<kKeyCount> keys;
        std::bitset<kPadButtonCount> pad;
        std::array<bool, kMouseButtons> buttons{};
        bool mouse = false;  // a button waits, so later moves wait behind it
        std::vector<int> fingers;
    };
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t pindex(PadButton b) { return static_cast<std::size_t>(b); }
    Lane* laneOf(const InputEvent& e);
    void takeWaiting();
    bool take(const InputEvent& e);
    bool takeTouch(const InputEvent& e);
    void updateMouseTouch();
    void releaseEverything();
    void updateTilt(float seconds);

    World& world_;
    std::unique_ptr<InputSource> source_;
    InputFrame frame_;
    std::array<Lane, kKeyCount> keyLanes_;
    std::array<Lane, kPadButtonCount> padLanes_;
    std::array<Lane, kMouseButtons> buttonLanes_;
    Lane moveLane_;
    std::map<int, Lane> fingerLanes_;
    std::uint64_t nextOrder_ = 0;
    std::size_t waitingLookedAt_ = 0;
    Holds holds_;
    std::vector<std::pair<std::uint64_t, Lane*>> fronts_;  // a heap of the lanes' first events

    std::bitset<kKeyCount> keys_, keysDown_, keysUp_;
    std::bitset<kPadButtonCount> pad_, padDown_, padUp_;
    bool focused_ = true;
    bool focusLost_ = false;
    bool buttons_[kMouseButtons] = {}, buttonsDown_[kMouseButtons] = {},
         buttonsUp_[kMouseButtons] = {};
    Vec2 mouse_{0, 0};
    std::vector<Finger> fingers_;
    bool mouseTouchActive_ = false;
    Finger mouseTouch_;
    std::vector<Touch> visible_;
    Vec3 acceleration_{0, 0, -1};
    float keyTiltX_ = 0;
    int rumbleCount_ = 0;
    RumbleRequest lastRumble_;
};

}  // namespace ir
