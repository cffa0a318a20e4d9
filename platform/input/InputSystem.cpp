/*
 * Turns the source's list of events into one steady state per frame. frameBegin drops the last
 * frame's edges and finished touches, polls the source, applies what waited from earlier frames
 * and then the new events. An event that take() refuses goes into the lane of its control and is
 * tried again next frame. Touch phases, the mouse's touch and the tilt are worked out last,
 * because they depend on the state after all events.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ir {

namespace {
constexpr std::size_t kKeptFingerLanes = 64;

bool finished(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// One change of a key-like control per frame; a second change of the same frame is held over.
template <std::size_t N>
bool changeOnce(std::size_t i, bool down, std::bitset<N>& held, std::bitset<N>& downs,
                std::bitset<N>& ups, std::bitset<N>& heldOver) {
    // Once a control is held over, even an event that matches its state is refused, which keeps
    // the order. With a key up, the events down, up, down in one frame give: the first applies,
    // the second would undo it and is refused, and the third is refused because of the second. A
    // repeated down with nothing held over is accepted and sets no edge.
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
    // Runs before any event is taken, so a finger id that ended in the last frame is free for a
    // new touch in this one.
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
    // Values out of range would index past the lanes and bitsets, which laneOf and take do not
    // check. They are removed from the list itself, so frameEvents() does not show them either.
    std::erase_if(frame_.events, [](const InputEvent& e) {
        return (e.type == InputEvent::Type::Key && e.key >= Key::Count) ||
               (e.type == InputEvent::Type::PadButton && e.pad >= PadButton::Count) ||
               (e.type == InputEvent::Type::MouseButton &&
                (e.button < 0 || e.button >= kMouseButtons));
    });
    holds_.keys.reset();
    holds_.pad.reset();
    holds_.buttons.fill(false);
    holds_.mouse = false;
    holds_.fingers.clear();
    // Goes before the new events so that older changes get this frame's one chance per control.
    takeWaiting();
    for (const InputEvent& e : frame_.events) {
        Lane* lane = laneOf(e);
        if (!lane) {
            take(e);
            continue;
        }
        // A control with events still waiting is held: the new ones queue behind them.
        if (!lane->empty() || !take(e)) lane->push(Waiting{nextOrder_++, e});
    }
    // Sources reuse a few small finger ids: their queues stay, with their storage, unless a
    // source uses many.
    if (fingerLanes_.size() > kKeptFingerLanes)
        std::erase_if(fingerLanes_, [](const auto& lane) { return lane.second.empty(); });

    for (Finger& f : fingers_) {
        // A finger that began or ended keeps that phase. The others are judged by where they
        // finished the frame, so one that moved away and came back reads as Stationary.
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

// The ring grows when it is full, which includes its first use at size 0, so the modulo below
// never divides by zero. Growth copies the entries oldest first: with 16 entries and the head at
// 5, slots 5 to 15 and then 0 to 4 become slots 0 to 15 of a ring of 32.
void InputSystem::Lane::push(const Waiting& w) {
    if (count_ == ring_.size()) {
        std::vector<Waiting> grown;
        grown.reserve(std::max<std::size_t>(16, ring_.size() * 2));
        for (std::size_t i = 0; i < count_; ++i) grown.push_back(ring_[(head_ + i) % ring_.size()]);
        // The spare slots are filled with copies of w only to bring the size up to the capacity;
        // they do not count as entries.
        grown.resize(grown.capacity(), w);
        ring_.swap(grown);
        head_ = 0;
    }
    ring_[(head_ + count_) % ring_.size()] = w;
    ++count_;
}

void InputSystem::Lane::pop() {
    head_ = (head_ + 1) % ring_.size();
    if (--count_ == 0) head_ = 0;
}

// Needs an event that passed the range filter in frameBegin. A finger's lane is created on first
// use, and std::map never moves its elements, so the returned pointer stays good while others are
// added. Null means the event cannot wait.
InputSystem::Lane* InputSystem::laneOf(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::Key:
            return &keyLanes_[index(e.key)];
        case InputEvent::Type::PadButton:
            return &padLanes_[pindex(e.pad)];
        case InputEvent::Type::MouseButton:
            return &buttonLanes_[static_cast<std::size_t>(e.button)];
        case InputEvent::Type::MouseMove:
            return &moveLane_;
        case InputEvent::Type::Touch:
            return &fingerLanes_[e.fingerId];
        case InputEvent::Type::Focus:
            break;
    }
    return nullptr;
}

// The waiting events in the order they came, each lane from its front until its control is
// held again; what is behind a held front is not looked at.
void InputSystem::takeWaiting() {
    waitingLookedAt_ = 0;
    fronts_.clear();
    const auto queue = [this](Lane& lane) {
        if (!lane.empty()) fronts_.emplace_back(lane.front().order, &lane);
    };
    for (Lane& lane : keyLanes_) queue(lane);
    for (Lane& lane : padLanes_) queue(lane);
    for (Lane& lane : buttonLanes_) queue(lane);
    queue(moveLane_);
    for (auto& [finger, lane] : fingerLanes_) queue(lane);
    const auto later = std::greater<>{};
    // std::greater makes this a min-heap on the order number. If a key's lane holds orders 3 and 7
    // and a finger's lane holds 5, they are tried as 3, 5, 7. Focus events never wait, so no
    // take() in this loop can reach releaseEverything and empty a lane under it.
    std::make_heap(fronts_.begin(), fronts_.end(), later);
    while (!fronts_.empty()) {
        std::pop_heap(fronts_.begin(), fronts_.end(), later);
        Lane* lane = fronts_.back().second;
        fronts_.pop_back();
        ++waitingLookedAt_;
        // A refused front stays in its lane, and the lane does not return to the heap in this
        // frame.
        if (!take(lane->front().event)) continue;
        lane->pop();
        if (lane->empty()) continue;
        fronts_.emplace_back(lane->front().order, lane);
        std::push_heap(fronts_.begin(), fronts_.end(), later);
    }
}

// Applies `e`, or false when its control already changed in this frame or waits: the event
// then waits for the next frame. For the mouse, moves after a waiting button wait too.
bool InputSystem::take(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::Key:
            return changeOnce(index(e.key), e.down, keys_, keysDown_, keysUp_, holds_.keys);
        case InputEvent::Type::PadButton:
            return changeOnce(pindex(e.pad), e.down, pad_, padDown_, padUp_, holds_.pad);
        case InputEvent::Type::Focus:
            if (focused_ && !e.down) {
                focusLost_ = true;
                releaseEverything();
            }
            focused_ = e.down;
            return true;
        case InputEvent::Type::MouseButton: {
            const auto b = static_cast<std::size_t>(e.button);
            if (holds_.buttons[b] ||
                ((buttonsDown_[b] || buttonsUp_[b]) && buttons_[b] != e.down)) {
                // The same rule as changeOnce, but a waiting button also holds the pointer, so a
                // move made after a release is not seen before that release.
                holds_.buttons[b] = holds_.mouse = true;
                return false;
            }
            if (buttons_[b] != e.down) {
                buttons_[b] = e.down;
                (e.down ? buttonsDown_ : buttonsUp_)[b] = true;
            }
            return true;
        }
        case InputEvent::Type::MouseMove:
            if (holds_.mouse) return false;
            mouse_ = e.position;
            return true;
        case InputEvent::Type::Touch:
            return takeTouch(e);
    }
    return true;
}

// Whatever the source still reports held, nothing stays down across a loss of focus.
void InputSystem::releaseEverything() {
    // Edges are added to those already set: a key pressed earlier in this frame shows both a down
    // and an up edge and is no longer held.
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
    // What waited is let go with the rest; only the pointer's moves still arrive.
    for (Lane& lane : keyLanes_) lane.clear();
    for (Lane& lane : padLanes_) lane.clear();
    for (Lane& lane : buttonLanes_) lane.clear();
    for (auto& [finger, lane] : fingerLanes_) lane.clear();
}

bool InputSystem::takeTouch(const InputEvent& e) {
    std::vector<int>& held = holds_.fingers;
    const auto hold = [&] {
        if (std::find(held.begin(), held.end(), e.fingerId) == held.end())
            held.push_back(e.fingerId);
        return false;
    };
    // Began, Ended, Began for one id in one frame spread over three: the first begins, the end
    // follows in the second frame, and the new begin waits for the third, when the ended touch has
    // been removed.
    if (std::find(held.begin(), held.end(), e.fingerId) != held.end()) return false;
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.touch.fingerId == e.fingerId; });
    Finger* f = it == fingers_.end() ? nullptr : &*it;
    switch (e.phase) {
        case TouchPhase::Began:
            if (f && finished(f->touch.phase)) return hold();  // the same id again, next frame
            if (f) {
                f->touch.position = e.position;  // a repeated begin reads as a move
                return true;
            }
            fingers_.push_back(
                Finger{Touch{e.fingerId, e.position, {0, 0}, TouchPhase::Began}, e.position, true});
            return true;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (f && !finished(f->touch.phase)) f->touch.position = e.position;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // An end for a finger that is unknown or already finished counts as handled, since
            // waiting would not give it anything to end.
            if (!f || finished(f->touch.phase)) return true;
            if (f->changed) return hold();  // began this frame: it ends in the next
            f->touch.phase = e.phase;
            f->touch.position = e.position;
            f->changed = true;
            return true;
    }
    return true;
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
            // The second test covers a press and a loss of focus in one frame: the up edge
            // belonged to that frame, so in the next one only the button's state tells that the
            // touch is over.
            t.phase = TouchPhase::Ended;
        } else {
            t.phase = t.deltaPosition != Vec2{0, 0} ? TouchPhase::Moved : TouchPhase::Stationary;
        }
    } else if (buttonsDown_[0] && !realTouches) {
        // Only a fresh press starts a touch, so after a cancel a button that is still held does
        // nothing.
        mouseTouchActive_ = true;
        t = Touch{0, mouse_, {0, 0}, TouchPhase::Began};
        mouseTouch_.previous = mouse_;
    }
}

void InputSystem::updateTilt(float seconds) {
    if (frame_.tilt) {
        acceleration_ = *frame_.tilt;
        // Keeps the keyboard's lean in step with the sensor, so that if the source stops
        // measuring, the keys carry on from this value without a jump.
        keyTiltX_ = std::clamp(acceleration_.x, -1.0f, 1.0f);
        return;
    }
    const float target =
        ((keys_[index(Key::D)] ? 1.0f : 0.0f) - (keys_[index(Key::A)] ? 1.0f : 0.0f)) * kKeyTilt;
    // At 60 frames per second a step is 0.05, so a full lean to 0.6 takes 12 frames. A and D
    // together aim at 0.
    keyTiltX_ = moveTowards(keyTiltX_, target, kKeyTiltRate * seconds);
    // Gives a vector of length one: x = 0.6 gives z = -0.8. The max keeps rounding from putting a
    // negative number under the root.
    acceleration_ = {keyTiltX_, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - keyTiltX_ * keyTiltX_))};
}

}  // namespace ir
