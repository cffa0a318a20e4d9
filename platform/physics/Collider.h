#pragma once
// The base of every collider. A collider with no Rigidbody on its object or an ancestor is
// static: it moves only when its object's placement changes. A collider below a Rigidbody's
// object is one part of that body. A trigger reports overlaps (onTriggerBegin/End on both
// objects) and never pushes anything.
//
// Shapes follow the object's lossy scale. Changing a field takes effect at the next physics step.
#include "platform/physics/PhysicsLinks.h"
#include "platform/render/Bounds.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec3 center{0.0f};  // in the object's local space, scaled with it

    virtual ColliderShape shape() const = 0;
    // The Rigidbody on this object or the nearest ancestor that has one; null for a static
    // collider.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape at the object's current placement.
    virtual Bounds bounds() const = 0;
    // In a physics world now (active, enabled, a valid shape, its Rigidbody enabled).
    bool simulated() const { return link_ && link_->inSimulation(); }

    void onActivated();
    void onDeactivated();
    void onDestroy();

  protected:
    Collider() = default;
    // The collider's centre in world space, and the object's scale as absolute values.
    Vec3 worldCenter() const;
    Vec3 absScale() const;

  private:
    friend struct detail::PhysicsAccess;
    detail::ColliderLink* link_ = nullptr;
    std::uint64_t order_ = 0;
};

// Registers the fields every collider shares; each collider class calls it first.
template <class T>
void describeCollider(ClassBuilder<T>& c) {
    c.field("isTrigger", &T::isTrigger);
    c.field("center", &T::center);
}

}  // namespace ir
