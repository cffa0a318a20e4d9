#pragma once
// One tracked touch of the scene's dispatcher (DragObserver), the touch groups, and the handler
// and event types every touch event uses.
//
//   button->TouchDown += ObserverColliderTouchEventHandler::of(this, &Menu::processButtonsDown);
//   void Menu::processButtonsDown(ObserverTouch& touch) {
//       if (touch.TouchCollider->object().name() == "btnPlay") ...
//   }
//
// Positions are world coordinates of the dispatcher's camera. TouchCollider is a checked handle:
// it reads as none once the touched object is gone.
#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/physics/RaycastHit.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class DragObserver;
class ObserverCollider;
struct ObserverTouch;
struct ObserverMultiTouch;

enum class FingerState : std::int32_t {
    Disabled = -1,
    Idle = 0,
    FingerDown = 1,
    Ended = 2,
    FingerMove = 3
};

// A touch handler with an identity, so the same handler can be found again to be removed.
// A handler of a component dies with it: once the component is destroyed it is never called
// (and its event drops it), whether or not the component took it off.
class ObserverColliderTouchEventHandler {
  public:
    using Fn = std::function<void(ObserverTouch&)>;

    template <class T>
    static ObserverColliderTouchEventHandler of(T* object, void (T::*method)(ObserverTouch&)) {
        ObserverColliderTouchEventHandler h;
        h.key_ = object;
        static_assert(sizeof(method) <= sizeof(h.method_));
        std::memcpy(h.method_, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Component, T>) {
            h.owner_ = Ref<Component>(object);
            h.owned_ = true;
            h.fn_ = [owner = Ref<T>(object), method](ObserverTouch& t) {
                if (T* o = owner.get()) (o->*method)(t);
            };
        } else {
            h.fn_ = [object, method](ObserverTouch& t) { (object->*method)(t); };
        }
        return h;
    }
    // A free callable told apart by `key` (any address that identifies it).
    static ObserverColliderTouchEventHandler keyed(const void* key, Fn fn) {
        ObserverColliderTouchEventHandler h;
        h.key_ = key;
        h.fn_ = std::move(fn);
        return h;
    }

    void operator()(ObserverTouch& touch) const {
        if (fn_) fn_(touch);
    }
    bool operator==(const ObserverColliderTouchEventHandler& o) const {
        return key_ == o.key_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
    }
    // Its component is gone.
    bool expired() const { return owned_ && !owner_; }

  private:
    const void* key_ = nullptr;
    unsigned char method_[2 * sizeof(void*)] = {};
    Fn fn_;
    Ref<Component> owner_;
    bool owned_ = false;
};

// Handlers are called in the order they were added; one added twice is called twice, and a
// removal takes out its last-added occurrence. Changes made while the event is raised take
// effect from the next raise. Handlers of destroyed components are dropped after a raise.
class TouchEvent {
  public:
    void add(const ObserverColliderTouchEventHandler& h);
    void remove(const ObserverColliderTouchEventHandler& h);
    TouchEvent& operator+=(const ObserverColliderTouchEventHandler& h) {
        add(h);
        return *this;
    }
    TouchEvent& operator-=(const ObserverColliderTouchEventHandler& h) {
        remove(h);
        return *this;
    }
    void raise(ObserverTouch& touch);
    int handlerCount() const { return static_cast<int>(handlers_.size()); }

  private:
    struct Change {
        bool add;
        ObserverColliderTouchEventHandler handler;
    };
    void removeNow(const ObserverColliderTouchEventHandler& h);

    std::vector<ObserverColliderTouchEventHandler> handlers_;
    std::vector<Change> deferred_;  // made while raising, applied in order after it
    int raising_ = 0;
};

using MultiTouchDelegate = std::function<void(ObserverMultiTouch&)>;
using MultiTouchDispatchDelegate = std::function<void()>;

struct ObserverTouch {
    explicit ObserverTouch(int touchId = 0) : TouchId(touchId) {}

    bool Running = false;
    int FingerId = 0;        // the platform's finger id; 0 for the mouse, -1 for a key or pad press
    int SystemTouchId = -1;  // index in this frame's Input touches; -1 for the mouse, keys, pad
    int MultiTouchId = 0;
    int TouchId = 0;  // its own slot
    Vec3 StartPos{0};
    Vec3 LastPos{0};
    Ref<ObserverCollider> TouchCollider;  // fixed for the touch's life
    FingerState CurrentState = FingerState::Idle;
    bool MultiTouch = false;
    bool SendMessagesWhileMultiTouch = true;
    bool AllowManyTouches = false;
    // The touch ended because the platform took it away (focus lost, the OS cancelled it), not
    // because the finger lifted: TouchUp still comes, so held controls let go, but a screen
    // should not act on it as a press.
    bool Cancelled = false;
    DragObserver* Observer = nullptr;
    RaycastHit Hit;  // its pointers are only good in the frame the touch began
    bool IsPhysics = false;
    std::any UserData;

    // `fingerId` of the platform's touch (0 for the mouse).
    void BeginTouch(int fingerId, int systemTouchId, Vec3 startPos, ObserverCollider* obj,
                    const RaycastHit& hit, bool isPhysics);
    void MoveTouch(int systemTouchId, Vec3 pos);
    void EndTouch(int systemTouchId, Vec3 pos);
    // Raises object events (true) or the dispatcher's non-client events.
    bool SendsMessages() const { return !MultiTouch || SendMessagesWhileMultiTouch; }

  private:
    void notifyGroup(bool start);
};

struct ObserverMultiTouch {
    explicit ObserverMultiTouch(int multiTouchId = 0) : MultiTouchId(multiTouchId) {}

    bool Running = false;
    bool Start = false;  // true only while the first notification of a new member runs
    int ModifiedTouchIdx = 0;
    int TouchCount = 0;
    int MultiTouchId = 0;
    std::array<ObserverTouch*, 8> Touches{};  // the dispatcher's slots; the first TouchCount used
    std::any UserData;
    MultiTouchDelegate TouchDelegate;
    DragObserver* Observer = nullptr;

    ObserverTouch* ModifiedTouch() const;
    void CreateMultiTouch() { Running = true; }
    void BeginMultiTouch(int touchId);
    void MultiTouch(int TouchId);
    void EndMultiTouch();
};

}  // namespace ir
