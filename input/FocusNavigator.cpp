/*
 * Keeps one button of a list highlighted and turns the menu actions into moves of that highlight
 * and presses of the button under it. setButtons() fills the list and picks the first highlight;
 * onFrame() then repairs the highlight if its button became unusable, ends a finished press,
 * moves, and starts a new press, and onGui() draws the frame around the result. Highlight changes
 * all pass through setFocus(), which sends the focus events. pressSlot_ holds the DragObserver
 * slot of the running press, negative when there is none, and release() hands it back.
 */
#include "input/FocusNavigator.h"

#include <cmath>
#include <limits>

#include "core/Controls.h"
#include "input/DragObserver.h"
#include "platform/input/Input.h"
#include "platform/render/Gui.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(FocusNavigator) {
    c.field("HighlightColor", &FocusNavigator::HighlightColor);
    c.field("HighlightWidth", &FocusNavigator::HighlightWidth);
    c.field("HighlightMargin", &FocusNavigator::HighlightMargin);
}

namespace {
constexpr int kHighlightDepth = -900;  // over every screen, under the full-screen fade

Vec2 centre(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}
}  // namespace

bool FocusNavigator::usable(const ObserverCollider* b) {
    return b && b->enabled() && b->object().activeInHierarchy();
}

// The running press and the old highlight end before the list is replaced. Dropping the highlight
// to null first also means that a button in both the old and the new list gets a FocusOff and then
// a fresh FocusOn. Null entries are left out.
void FocusNavigator::setButtons(const std::vector<ObserverCollider*>& buttons,
                                ObserverCollider* mainAction) {
    release();
    setFocus(nullptr);
    buttons_.clear();
    for (ObserverCollider* b : buttons)
        if (b) buttons_.emplace_back(b);
    main_ = Ref<ObserverCollider>(mainAction);
    setFocus(fallback());
}

// The main action counts only if it is also in the list. Otherwise list order decides, and null
// comes back when no button is usable.
ObserverCollider* FocusNavigator::fallback() const {
    for (const auto& b : buttons_)
        if (b == main_ && usable(b.get())) return b.get();
    for (const auto& b : buttons_)
        if (usable(b.get())) return b.get();
    return nullptr;
}

bool FocusNavigator::focus(ObserverCollider* button) {
    if (!usable(button)) return false;
    for (const auto& b : buttons_) {
        if (b.get() != button) continue;
        setFocus(button);
        return true;
    }
    return false;
}

// Setting the same button again raises nothing. A button destroyed while highlighted reads as null
// here, so it gets no FocusOff. focused_ changes between the two events: a FocusOff handler still
// sees the old button in focused(), a FocusOn handler the new one.
void FocusNavigator::setFocus(ObserverCollider* button) {
    ObserverCollider* old = focused_.get();
    if (old == button) return;
    focusTouch_.Observer = DragObserver::cached();
    if (old) {
        focusTouch_.TouchCollider = focused_;
        old->OnFocusOff(focusTouch_);
    }
    focused_ = Ref<ObserverCollider>(button);
    if (button) {
        focusTouch_.TouchCollider = focused_;
        button->OnFocusOn(focusTouch_);
    }
}

// Projects two opposite corners and sorts them, then flips y from a bottom to a top origin. On a
// screen 1080 high, corners at y 200 and 300 give a rectangle starting at 1080 - 300 = 780 with
// height 100.
Rect FocusNavigator::screenRect(const ObserverCollider& button) const {
    const DragObserver* d = DragObserver::cached();
    if (!d) return {};
    // The button's own box, not the one left over from its last hit test.
    Bounds box = const_cast<ObserverCollider&>(button).RecalculateBounds();
    const Vec3 a = d->worldToScreen(box.min);
    const Vec3 b = d->worldToScreen(box.max);
    const float h = static_cast<float>(Input::screenHeight());
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    return {left, h - top, right - left, top - bottom};
}

bool FocusNavigator::move(Direction d) {
    ObserverCollider* from = focused_.get();
    // Without a highlight there is no point to measure from, so the first move only places one.
    if (!from) {
        setFocus(fallback());
        return focused_.get() != nullptr;
    }
    // Screen directions in GUI pixels: y grows downwards.
    Vec2 dir{0, 0};
    switch (d) {
        case Direction::Left:
            dir = {-1, 0};
            break;
        case Direction::Right:
            dir = {1, 0};
            break;
        case Direction::Up:
            dir = {0, -1};
            break;
        case Direction::Down:
            dir = {0, 1};
            break;
    }
    const Vec2 at = centre(screenRect(*from));
    ObserverCollider* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const auto& ref : buttons_) {
        ObserverCollider* b = ref.get();
        if (b == from || !usable(b)) continue;
        const Vec2 delta = centre(screenRect(*b)) - at;
        const float along = glm::dot(delta, dir);
        if (along < 1.0f) continue;  // not that way (half a pixel is noise)
        // With a unit direction this is the distance sideways from the line of travel. Moving
        // right, a button 100 ahead and level scores 100, while one 60 ahead and 40 lower scores
        // 60 + 2 * 40 = 140 and loses. On equal scores the earlier button in the list stays.
        const float across = std::fabs(delta.x * dir.y - delta.y * dir.x);
        // A button straight ahead beats a nearer one far off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) return false;
    setFocus(best);
    return true;
}

void FocusNavigator::press() {
    if (pressSlot_ >= 0) return;
    ObserverCollider* b = focused_.get();
    DragObserver* d = DragObserver::Instance();
    if (!usable(b) || !d) return;
    pressSlot_ = d->pressClient(*b);
}

void FocusNavigator::release() {
    if (pressSlot_ < 0) return;
    const int slot = pressSlot_;
    // Cleared before the call, because a TouchUp handler may close the popup and come back here
    // through setButtons(); that second release() must find nothing to do.
    pressSlot_ = -1;
    if (DragObserver* d = DragObserver::cached()) d->releaseClient(slot);
}

void FocusNavigator::onFrame() {
    if (buttons_.empty()) return;
    if (!usable(focused_.get())) setFocus(fallback());

    const bool pressKey = actionHeld(Action::confirm);
    // Runs before the moves, so the highlight can move in the same frame the key comes up. It also
    // ends a press started by a direct call to press() when confirm is not held.
    if (pressSlot_ >= 0 && !pressKey) release();
    if (pressSlot_ >= 0) return;  // the highlight stays on a button held down

    if (actionPressed(Action::menuLeft))
        move(Direction::Left);
    else if (actionPressed(Action::menuRight))
        move(Direction::Right);
    else if (actionPressed(Action::menuUp))
        move(Direction::Up);
    else if (actionPressed(Action::menuDown))
        move(Direction::Down);

    // Comes after the move: when both fall in one frame, the newly highlighted button is the one
    // pressed.
    if (actionPressed(Action::confirm)) press();
}

void FocusNavigator::onGui() {
    const ObserverCollider* b = focused_.get();
    if (!usable(b)) return;
    const Rect r = screenRect(*b);
    if (r.width <= 0 || r.height <= 0) return;
    const float m = HighlightMargin, w = HighlightWidth;
    const int depth = Gui::depth();
    Gui::setDepth(kHighlightDepth);
    // A dark rim outside the bright frame keeps it visible over sky, snow and yellow buttons.
    Gui::box({r.x - m - w, r.y - m - w, r.width + 2 * (m + w), r.height + 2 * (m + w)},
             {0, 0, 0, 0}, {0, 0, 0, 0.75f}, w);
    Gui::box({r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m},
             {1, 1, 1, pressing() ? 0.25f : 0.1f}, HighlightColor, w);
    Gui::setDepth(depth);
}

// A press otherwise ends only through onFrame() or setButtons(), so it is let go here.
void FocusNavigator::onDeactivated() {
    release();
}

void FocusNavigator::onDestroy() {
    release();
}

}  // namespace ir
