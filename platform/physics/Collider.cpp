/*
 * Reports a collider to its world's physics as it comes and goes: activation makes it live, while
 * deactivation and destruction both end in colliderGone(), told apart by the flag. The three hooks
 * do nothing when the world has no physics.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

Rigidbody* Collider::attachedRigidbody() const {
    return object().getComponentInParent<Rigidbody>();
}

void Collider::onActivated() {
    if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->colliderLive(*this);
}

void Collider::onDeactivated() {
    if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->colliderGone(*this, false);
}

void Collider::onDestroy() {
    if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->colliderGone(*this, true);
}

Vec3 Collider::worldCenter() const {
    return object().transformPoint(center);
}

Vec3 Collider::absScale() const {
    return glm::abs(object().lossyScale());
}

}  // namespace ir
