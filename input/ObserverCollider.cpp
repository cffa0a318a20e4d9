/*
 * Ties a scene object to the DragObserver and works out the world box in which it can be touched.
 * onStart() registers it and onDestroy() takes it off the same dispatcher. The box is rebuilt from
 * the object's current placement at each rectangle test, so a moved or scaled object needs no
 * update call.
 */
#include "input/ObserverCollider.h"

#include "input/DragObserver.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(ObserverCollider) {
    c.field("ColliderSize", &ObserverCollider::ColliderSize);
    c.field("ColliderPos", &ObserverCollider::ColliderPos);
}

bool ObserverCollider::touchable() const {
    return enabled() && object().activeInHierarchy();
}

void ObserverCollider::onCreate() {
    ren = Ref<Renderer>(object().getComponent<Renderer>());
}

void ObserverCollider::onStart() {
    // Start runs only for an enabled component: one switched off now never registers.
    if (DragObserver* d = DragObserver::Instance()) {
        d->AddClient(this);
        dispatcher_ = d;
    }
}

void ObserverCollider::onDestroy() {
    if (DragObserver* d = dispatcher_.get()) d->RemoveClient(this);
}

// The flag changes before the event is raised, so handlers already read the new state from
// HasFocus().
void ObserverCollider::OnFocusOn(ObserverTouch& touch) {
    hasFocus = true;
    FocusOn.raise(touch);
}

void ObserverCollider::OnFocusOff(ObserverTouch& touch) {
    hasFocus = false;
    FocusOff.raise(touch);
}

void ObserverCollider::UpdateCollider() {
    const Renderer* r = ren.get();
    if (!r) return;
    const Bounds world = r->bounds();
    if (world.empty()) return;
    ColliderPos = object().inverseTransformPoint(world.center());
    ColliderSize = world.size();
}

// On one axis, position 10, scale 2, ColliderPos 1 and ColliderSize 4 give centre 12 and half 4,
// so the box spans 8 to 16.
Bounds ObserverCollider::RecalculateBounds() {
    const Vec3 scale = object().localScale();
    const Vec3 centre = object().position() + ColliderPos * scale;
    const Vec3 half = ColliderSize * scale * 0.5f;
    // A negative scale mirrors the box; it still spans the same space.
    bounds = Bounds(glm::min(centre - half, centre + half), glm::max(centre - half, centre + half));
    return bounds;
}

bool ObserverCollider::HitTest(Vec3 position) {
    if (!touchable()) return false;
    RecalculateBounds();
    rcBounds = {bounds.min.x, bounds.min.y, bounds.max.x, bounds.max.y};
    return position.x >= rcBounds.x && position.x < rcBounds.z && position.y >= rcBounds.y &&
           position.y < rcBounds.w;
}

// The ray has already found the object, so only its enabled and active state is left to check.
bool ObserverCollider::HitTest(const RaycastHit&) const {
    return touchable();
}

}  // namespace ir
