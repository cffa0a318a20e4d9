/*
 * Carries each touch from begin through moves to end, choosing at each step between the events of
 * the touched collider and the non-client events of the dispatcher. A touch that belongs to a
 * group also reports its steps to that group's delegate. TouchEvent delivers to the handlers and
 * puts off changes to its list while they run, so handlers may add or remove others freely.
 */
#include "input/ObserverTouch.h"

#include <algorithm>

#include "input/DragObserver.h"
#include "input/ObserverCollider.h"

namespace ir {

void TouchEvent::add(const ObserverColliderTouchEventHandler& h) {
    if (raising_)
        deferred_.push_back({true, h});
    else
        handlers_.push_back(h);
}

void TouchEvent::remove(const ObserverColliderTouchEventHandler& h) {
    if (raising_)
        deferred_.push_back({false, h});
    else
        removeNow(h);
}

void TouchEvent::removeNow(const ObserverColliderTouchEventHandler& h) {
    auto it = std::find(handlers_.rbegin(), handlers_.rend(), h);
    // base() of a reverse iterator points one past its element, hence the step forward first.
    // Removing A from A, B, A leaves A, B.
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
}

void TouchEvent::raise(ObserverTouch& touch) {
    // The list holds still while handlers run (nested raises included); what they add or
    // remove waits for the outermost raise to end.
    ++raising_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) handlers_[i](touch);
    // Only the outermost raise may touch the list; an inner one returning here leaves the loop
    // around it with valid indices.
    if (--raising_ > 0) return;
    std::erase_if(handlers_,
                  [](const ObserverColliderTouchEventHandler& h) { return h.expired(); });
    if (deferred_.empty()) return;
    std::vector<Change> changes;
    changes.swap(deferred_);
    // Order matters: a handler added and then removed during the raise must end up absent, which
    // removing first would not give.
    for (const Change& c : changes) {
        if (c.add)
            handlers_.push_back(c.handler);
        else
            removeNow(c.handler);
    }
}

// --- the touch's life ---

void ObserverTouch::BeginTouch(int fingerId, int systemTouchId, Vec3 startPos,
                               ObserverCollider* obj, const RaycastHit& hit, bool isPhysics) {
    Running = true;
    AllowManyTouches = false;
    Cancelled = false;
    FingerId = fingerId;
    SystemTouchId = systemTouchId;
    CurrentState = FingerState::FingerDown;
    IsPhysics = isPhysics;
    TouchCollider = Ref<ObserverCollider>(obj);
    StartPos = LastPos = startPos;
    Hit = hit;
    MultiTouch = false;
    SendMessagesWhileMultiTouch = true;

    // Runs once the fields are set but before TouchDown is routed, so a delegate that puts this
    // touch in a group already affects SendsMessages() below. The collider is looked up
    // afterwards, in case the delegate destroyed it.
    if (Observer && Observer->DispatchDelegate) Observer->DispatchDelegate();
    ObserverCollider* client = TouchCollider.get();
    if (client && SendsMessages())
        client->OnTouchDown(*this);
    else if (Observer)
        Observer->OnNCTouchDown(*this);
    // MultiTouch was reset above, so it is true here only if the delegate or a handler just set
    // it.
    if (MultiTouch) notifyGroup(true);
}

// The first move after the touch begins raises BeginMove and later ones raise Moving, told apart
// by CurrentState. A touch muted by its group goes to the dispatcher's non-client events even when
// it has a collider.
void ObserverTouch::MoveTouch(int systemTouchId, Vec3 pos) {
    LastPos = pos;
    SystemTouchId = systemTouchId;
    ObserverCollider* client = SendsMessages() ? TouchCollider.get() : nullptr;
    if (CurrentState == FingerState::FingerMove) {
        if (client)
            client->OnMoving(*this);
        else if (Observer)
            Observer->OnNCMoving(*this);
    } else {
        CurrentState = FingerState::FingerMove;
        if (client)
            client->OnBeginMove(*this);
        else if (Observer)
            Observer->OnNCBeginMove(*this);
    }
    if (MultiTouch) notifyGroup(false);
}

void ObserverTouch::EndTouch(int systemTouchId, Vec3 pos) {
    SystemTouchId = systemTouchId;
    LastPos = pos;
    if (SendsMessages()) {
        ObserverCollider* client = TouchCollider.get();
        // EndMove is sent only if the touch moved: down, two moves and up give TouchDown,
        // BeginMove, Moving, EndMove, TouchUp, while a plain tap gives just TouchDown and TouchUp.
        if (CurrentState == FingerState::FingerMove) {
            if (client)
                client->OnEndMove(*this);
            else if (Observer)
                Observer->OnNCEndMove(*this);
        }
        // The object may have gone since the move events.
        client = TouchCollider.get();
        if (client)
            client->OnTouchUp(*this);
        else if (Observer)
            Observer->OnNCTouchUp(*this);
    }
    // Set before the group hears of it, so its delegate can tell an end from a move; Running stays
    // true until that call returns.
    CurrentState = FingerState::Ended;
    if (MultiTouch) notifyGroup(false);
    Running = false;
}

void ObserverTouch::notifyGroup(bool start) {
    if (!Observer || MultiTouchId < 0 || MultiTouchId >= DragObserver::MaxTouchCount) return;
    ObserverMultiTouch& group = Observer->MultiTouches[static_cast<std::size_t>(MultiTouchId)];
    if (start)
        group.BeginMultiTouch(TouchId);
    else
        group.MultiTouch(TouchId);
}

// --- groups ---

ObserverTouch* ObserverMultiTouch::ModifiedTouch() const {
    if (!Observer || ModifiedTouchIdx < 0 || ModifiedTouchIdx >= DragObserver::MaxTouchCount)
        return nullptr;
    return &Observer->Touches[static_cast<std::size_t>(ModifiedTouchIdx)];
}

void ObserverMultiTouch::BeginMultiTouch(int touchId) {
    ModifiedTouchIdx = touchId;
    Start = true;
    if (TouchDelegate) TouchDelegate(*this);
    Start = false;
}

void ObserverMultiTouch::MultiTouch(int touchId) {
    ModifiedTouchIdx = touchId;
    if (TouchDelegate) TouchDelegate(*this);
}

// Clearing MultiTouch on the members makes SendsMessages() true again, so a finger still down goes
// back to raising its collider's events.
void ObserverMultiTouch::EndMultiTouch() {
    TouchDelegate = nullptr;
    Running = false;
    for (int i = 0; i < TouchCount; ++i)
        if (ObserverTouch* t = Touches[static_cast<std::size_t>(i)]) t->MultiTouch = false;
}

}  // namespace ir
