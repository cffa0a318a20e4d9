#pragma once
// The scene's one touch dispatcher. Each frame it takes the frame's touch and mouse events in
// the order they happened (a press and a release of one frame both count), finds for each new
// touch the ObserverCollider it lands on, and follows the touch through its life in one of 8
// slots, raising that collider's events, or the non-client events (NC...) for a touch that
// landed on nothing. A ninth simultaneous touch is ignored for its whole life.
//
//   DragObserver* d = DragObserver::Instance();   // null, with an error line, without one
//
// Hit testing: through Cam (the main camera when none is set) the screen point becomes a world
// point, which is tested against the clients' rectangles in order of their z (smaller first),
// and, with UsePhysics, a ray RayDepth long is cast; of both candidates the nearer z wins, the
// client on a tie. Only objects on LayerMask's layers are found.
//
// The mouse drives slot 7 (MouseTouchIndex) with finger id 0 while no finger is down, when
// EmulateMouse is set; it is cleared at creation on phones. Losing focus ends every running touch
// (TouchUp comes, with ObserverTouch::Cancelled set).
//
// Keys and pads press buttons through pressClient/releaseClient (the FocusNavigator does): the
// same TouchDown and TouchUp a finger on the button would raise.
#include <array>
#include <span>
#include <vector>

#include "input/ObserverTouch.h"
#include "platform/input/InputSource.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Component.h"

namespace ir {

class ObserverCollider;

class IDragObserverHitTest {
  public:
    virtual ~IDragObserverHitTest() = default;
    // `position` comes in as a screen point (pixels, bottom left) and goes out as the world
    // point at the dispatcher's camera.
    virtual ObserverCollider* HitTest(Vec3& position) = 0;
};

class DragObserver : public Component, public IDragObserverHitTest {
  public:
    static constexpr int MaxTouchCount = 8;
    static constexpr int MouseTouchIndex = MaxTouchCount - 1;

    int LayerMask = -1;  // layers that can be touched, one bit each
    Ref<Camera> Cam;
    bool EmulateMouse = true;
    bool UsePhysics = false;
    bool UseObserverColliders = true;
    float RayDepth = 300;
    IDragObserverHitTest* HitTestDelegate = this;  // never null: reset to the dispatcher
    MultiTouchDispatchDelegate DispatchDelegate;   // at the start of each touch

    TouchEvent NCTouchUp, NCTouchDown, NCBeginMove, NCMoving, NCEndMove;
    std::array<ObserverTouch, MaxTouchCount> Touches;
    std::array<ObserverMultiTouch, MaxTouchCount> MultiTouches;

    DragObserver();

    static DragObserver* Instance();
    // The instance while it lives, without a search or a log line.
    static DragObserver* cached();
    const std::vector<Ref<ObserverCollider>>& ObserverClients() const { return observerClients; }
    int MouseButton() const { return mouseButton; }
    bool PhysicsHit() const { return physicsHit; }
    const RaycastHit& LastHit() const { return lastHit; }

    void onCreate();
    void onStart();
    void onFrame();
    void onDestroy();

    void AddClient(ObserverCollider* client);
    void RemoveClient(ObserverCollider* client);
    ObserverCollider* HitTest(Vec3& position) override { return DefaultHitTest(position); }
    ObserverCollider* DefaultHitTest(Vec3& pos);

    int GetFirstTouch() const { return GetNextTouch(-1); }
    int GetNextTouch(int startTouch) const;
    int GetFirstNonMultiTouch() const { return GetNextNonMultiTouch(-1); }
    int GetNextNonMultiTouch(int startTouch) const;
    ObserverMultiTouch* CreateMultiTouch(std::span<const int> touchesIdxs);
    void EndMultiTouch(ObserverMultiTouch& touch);
    int FindObserverTouch(int fingerId) const;
    int FindObserverTouch(const ObserverCollider* source) const;
    int FindAvailableTouch() const;
    int FindAvailableMultiTouch() const;
    int FindObserverMultiTouch(int fingerId) const;

    void OnNCTouchUp(ObserverTouch& touch) { NCTouchUp.raise(touch); }
    void OnNCTouchDown(ObserverTouch& touch) { NCTouchDown.raise(touch); }
    void OnNCBeginMove(ObserverTouch& touch) { NCBeginMove.raise(touch); }
    void OnNCMoving(ObserverTouch& touch) { NCMoving.raise(touch); }
    void OnNCEndMove(ObserverTouch& touch) { NCEndMove.raise(touch); }
    void DebugLog() const;

    // Begins a touch on `client` without a hit test (finger id -1, at the client's centre),
    // subject to the same rule as a finger: none if another touch holds it. The slot, or -1.
    int pressClient(ObserverCollider& client);
    // Ends the touch that pressClient began.
    void releaseClient(int slot);
    // Ends every running touch as cancelled.
    void cancelAllTouches();

    // Screen pixels (bottom left) to the world at the dispatcher's camera, and back.
    Vec3 screenToWorld(Vec3 screen) const;
    Vec3 worldToScreen(Vec3 world) const;
    Camera* camera() const;

  private:
    void beginTouch(int slot, int fingerId, int systemTouchId, Vec2 screen);
    void touchEvent(const InputEvent& e);
    int fingerSlot(int fingerId) const;  // a finger's running slot, never the mouse's
    int systemIndex(int fingerId) const;

    std::vector<Ref<ObserverCollider>> observerClients;
    RaycastHit lastHit;
    bool physicsHit = false;
    int mouseButton = 0;        // 0 or 1 while held, -1 after a release
    bool mouseInSlot_ = false;  // the mouse holds slot 7
    Vec2 mousePosition_{0, 0};
    std::vector<int> fingersDown_;  // the platform's fingers now down, slotted or not
};

}  // namespace ir
