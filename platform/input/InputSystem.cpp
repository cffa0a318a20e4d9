#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace ir {

namespace {
bool finished(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// One change of a key-like control per frame; a second change of the same frame is held over.
template <std::size_t N>
bool changeOnce(std::size_t i, bool down, std::bitset<N>& held, std::bitset<N>& downs,
                std::bitset<N>& ups, std::bitset<N>& heldOver) {
    if (heldOver[i] || ((downs[i] || ups[i]) && held[i] != down)) {
        heldOver[i] = true;
        return false;
    }
    if (held[i] != down) {
        held[i] = down;
        (down ? downs : ups)[i] = true;
    }
    return true;
}
}  // namespace

InputSystem::InputSystem(World& world, std::unique_ptr<InputSource> source)
    : world_(world), source_(std::move(source)) {
    world_.addSubsystem(this);
}

InputSystem::~InputSystem() {
    world_.removeSubsystem(this);
}

void InputSystem::frameBegin(World& world) {
    std::erase_if(fingers_, [](const Finger& f) { return finished(f.touch.phase); });
    for (Finger& f : fingers_) {
        f.previous = f.touch.position;
        f.changed = false;
    }
    if (mouseTouchActive_ && finished(mouseTouch_.touch.phase)) mouseTouchActive_ = false;
    mouseTouch_.previous = mouseTouch_.touch.position;
    keysDown_.reset();
    keysUp_.reset();
    padDown_.reset();
    padUp_.reset();
    focusLost_ = false;
    std::fill(std::begin(buttonsDown_), std::end(buttonsDown_), false);
    std::fill(std::begin(buttonsUp_), std::end(buttonsUp_), false);

    frame_.events.clear();
    if (source_) source_->poll(world.frameCount(), frame_);
    std::erase_if(frame_.events, [](const InputEvent& e) {
        return (e.type == InputEvent::Type::Key && e.key >= Key::Count) ||
               (e.type == InputEvent::Type::PadButton && e.pad >= PadButton::Count) ||
               (e.type == InputEvent::Type::MouseButton &&
                (e.button < 0 || e.button >= kMouseButtons));
    });
    batch_.swap(pending_);
    pending_.clear();
    batch_.insert(batch_.end(), frame_.events.begin(), frame_.events.end());
    apply(batch_);
    batch_.clear();

    for (Finger& f : fingers_) {
        if (!f.changed)
            f.touch.phase =
                f.touch.position != f.previous ? TouchPhase::Moved : TouchPhase::Stationary;
        f.touch.deltaPosition =
            f.touch.phase == TouchPhase::Began ? Vec2{0, 0} : f.touch.position - f.previous;
    }
    updateMouseTouch();
    visible_.clear();
    for (const Finger& f : fingers_) visible_.push_back(f.touch);
    if (mouseTouchActive_) visible_.push_back(mouseTouch_.touch);
    updateTilt(world.unscaledDeltaTime());
}

// Each control changes once per frame; its later events (and, for the mouse, moves after a
// held-over button) keep their order in the next frame.
void InputSystem::apply(const std::vector<InputEvent>& events) {
    std::bitset<kKeyCount> keyHeld;
    std::bitset<kPadButtonCount> padHeld;
    bool buttonHeld[kMouseButtons] = {};
    bool mouseHeld = false;
    std::vector<int> fingersHeld;
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::Key:
                if (!changeOnce(index(e.key), e.down, keys_, keysDown_, keysUp_, keyHeld))
                    pending_.push_back(e);
                break;
            case InputEvent::Type::PadButton:
                if (!changeOnce(pindex(e.pad), e.down, pad_, padDown_, padUp_, padHeld))
                    pending_.push_back(e);
                break;
            case InputEvent::Type::Focus:
                if (focused_ && !e.down) {
                    focusLost_ = true;
                    releaseEverything();
                }
                focused_ = e.down;
                break;
            case InputEvent::Type::MouseButton: {
                const int b = e.button;
                if (buttonHeld[b] ||
                    ((buttonsDown_[b] || buttonsUp_[b]) && buttons_[b] != e.down)) {
                    buttonHeld[b] = mouseHeld = true;
                    pending_.push_back(e);
                } else if (buttons_[b] != e.down) {
                    buttons_[b] = e.down;
                    (e.down ? buttonsDown_ : buttonsUp_)[b] = true;
                }
                break;
            }
            case InputEvent::Type::MouseMove:
                if (mouseHeld)
                    pending_.push_back(e);
                else
                    mouse_ = e.position;
                break;
            case InputEvent::Type::Touch:
                applyTouch(e, fingersHeld);
                break;
        }
    }
}

// Whatever the source still reports held, nothing stays down across a loss of focus.
void InputSystem::releaseEverything() {
    keysUp_ |= keys_;
    keys_.reset();
    padUp_ |= pad_;
    pad_.reset();
    for (int b = 0; b < kMouseButtons; ++b) {
        if (buttons_[b]) buttonsUp_[b] = true;
        buttons_[b] = false;
    }
    for (Finger& f : fingers_) {
        if (finished(f.touch.phase)) continue;
        f.touch.phase = TouchPhase::Canceled;
        f.changed = true;
    }
    std::erase_if(pending_,
                  [](const InputEvent& e) { return e.type != InputEvent::Type::MouseMove; });
}

void InputSystem::applyTouch(const InputEvent& e, std::vector<int>& held) {
    auto hold = [&] {
        if (std::find(held.begin(), held.end(), e.fingerId) == held.end())
            held.push_back(e.fingerId);
        pending_.push_back(e);
    };
    if (std::find(held.begin(), held.end(), e.fingerId) != held.end()) return hold();
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.touch.fingerId == e.fingerId; });
    Finger* f = it == fingers_.end() ? nullptr : &*it;
    switch (e.phase) {
        case TouchPhase::Began:
            if (f && finished(f->touch.phase)) return hold();  // the same id again, next frame
            if (f) {
                f->touch.position = e.position;  // a repeated begin reads as a move
                return;
            }
            fingers_.push_back(
                Finger{Touch{e.fingerId, e.position, {0, 0}, TouchPhase::Began}, e.position, true});
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (f && !finished(f->touch.phase)) f->touch.position = e.position;
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!f || finished(f->touch.phase)) return;
            if (f->changed) return hold();  // began this frame: it ends in the next
            f->touch.phase = e.phase;
            f->touch.position = e.position;
            f->changed = true;
            return;
    }
}

void InputSystem::updateMouseTouch() {
    Touch& t = mouseTouch_.touch;
    const bool realTouches = !fingers_.empty();
    if (mouseTouchActive_) {
        t.position = mouse_;
        t.deltaPosition = mouse_ - mouseTouch_.previous;
        if (realTouches || focusLost_) {
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = {0, 0};
        } else if (buttonsUp_[0] || !buttons_[0]) {
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = t.deltaPosition != Vec2{0, 0} ? TouchPhase::Moved : TouchPhase::Stationary;
        }
    } else if (buttonsDown_[0] && !realTouches) {
        mouseTouchActive_ = true;
        t = Touch{0, mouse_, {0, 0}, TouchPhase::Began};
        mouseTouch_.previous = mouse_;
    }
}

void InputSystem::updateTilt(float seconds) {
    if (frame_.tilt) {
        acceleration_ = *frame_.tilt;
        keyTiltX_ = std::clamp(acceleration_.x, -1.0f, 1.0f);
        return;
    }
    const float target =
        ((keys_[index(Key::D)] ? 1.0f : 0.0f) - (keys_[index(Key::A)] ? 1.0f : 0.0f)) * kKeyTilt;
    keyTiltX_ = moveTowards(keyTiltX_, target, kKeyTiltRate * seconds);
    acceleration_ = {keyTiltX_, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - keyTiltX_ * keyTiltX_))};
}

}  // namespace ir
