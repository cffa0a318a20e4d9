#pragma once
// Makes a scene object touchable: it registers with the scene's DragObserver when it starts,
// answers hit tests with an axis-aligned rectangle from its own placement, and raises its ten
// events. Every on-screen button is one.
//
// The touch rectangle is ColliderSize around ColliderPos, both scaled component-wise by the
// object's local scale (not its parents'), centred on the object's world position; rotation is
// ignored. A point on the min edge hits, one on the max edge does not; z is ignored.
// A switched-off component or an inactive object fails every hit test but stays registered and
// keeps its handlers. Only the dispatcher raises TouchDown, TouchUp and the move events; Click,
// DoubleClick and LongClick are raised only through their operations (nothing recognises them),
// FocusOn and FocusOff through the focus operations (the FocusNavigator calls them).
#include <any>

#include "input/ObserverTouch.h"
#include "platform/render/Bounds.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class DragObserver;

class ObserverCollider : public Component {
  public:
    TouchEvent TouchUp, TouchDown, Click, DoubleClick, LongClick, BeginMove, Moving, EndMove,
        FocusOn, FocusOff;
    Vec3 ColliderSize{0};  // touch area before scaling, world units
    Vec3 ColliderPos{0};   // its centre in the object's local coordinates
    std::any UserData;

    void onCreate();
    void onStart();
    void onDestroy();

    void OnTouchDown(ObserverTouch& touch) { TouchDown.raise(touch); }
    void OnTouchUp(ObserverTouch& touch) { TouchUp.raise(touch); }
    void OnClick(ObserverTouch& touch) { Click.raise(touch); }
    void OnDoubleClick(ObserverTouch& touch) { DoubleClick.raise(touch); }
    void OnLongClick(ObserverTouch& touch) { LongClick.raise(touch); }
    void OnBeginMove(ObserverTouch& touch) { BeginMove.raise(touch); }
    void OnMoving(ObserverTouch& touch) { Moving.raise(touch); }
    void OnEndMove(ObserverTouch& touch) { EndMove.raise(touch); }
    void OnFocusOn(ObserverTouch& touch);
    void OnFocusOff(ObserverTouch& touch);

    bool HasFocus() const { return hasFocus; }
    void SetHasFocus(bool focus) { hasFocus = focus; }
    SceneObject& Trans() const { return object(); }

    void UpdateInit() {}
    // The touch area from the renderer's world bounds (nothing without a renderer).
    void UpdateCollider();
    Bounds RecalculateBounds();
    bool HitTest(Vec3 position);
    bool HitTest(const RaycastHit& hit) const;

    // The rectangle of the last rectangle test: x min, y min, x max, y max.
    Vec4 rcBounds{0};
    Bounds bounds;

  private:
    bool touchable() const;
    bool hasFocus = false;
    Ref<Renderer> ren;
    Ref<DragObserver> dispatcher_;  // the one it registered with, which it leaves when destroyed
};

}  // namespace ir
