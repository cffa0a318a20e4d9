/*
 * Looks up a world's physics subsystem and gives the engine its way to the private fields of
 * bodies and colliders. Both lookups can return null, with no running world or no such subsystem,
 * so callers test the result. The accessors only read or store fields: setting a link or an order
 * triggers nothing in the component.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace ir {

PhysicsWorld* PhysicsWorld::of(const World& world) {
    return world.findSubsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::current() {
    World* w = World::currentOrNull();
    return w ? of(*w) : nullptr;
}

namespace detail {

RigidbodyLink* PhysicsAccess::link(const Rigidbody& rb) {
    return rb.link_;
}
void PhysicsAccess::setLink(Rigidbody& rb, RigidbodyLink* link) {
    rb.link_ = link;
}

void PhysicsAccess::keepVelocities(Rigidbody& rb, Vec3 velocity, Vec3 angularVelocity) {
    rb.velocity_ = velocity;
    rb.angularVelocity_ = angularVelocity;
}

Vec3 PhysicsAccess::keptVelocity(const Rigidbody& rb) {
    return rb.velocity_;
}
Vec3 PhysicsAccess::keptAngularVelocity(const Rigidbody& rb) {
    return rb.angularVelocity_;
}

ColliderLink* PhysicsAccess::link(const Collider& c) {
    return c.link_;
}
void PhysicsAccess::setLink(Collider& c, ColliderLink* link) {
    c.link_ = link;
}
std::uint64_t PhysicsAccess::order(const Collider& c) {
    return c.order_;
}
void PhysicsAccess::setOrder(Collider& c, std::uint64_t order) {
    c.order_ = order;
}

void PhysicsAccess::fillFromProvider(MeshCollider& c) {
    if (c.hasMesh() || c.providerAsked_ || !MeshCollider::meshProvider) return;
    // Set before the call, so a provider that fails or gives no positions is not asked again for
    // this collider.
    c.providerAsked_ = true;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    if (!MeshCollider::meshProvider(c.object(), positions, indices) || positions.empty()) return;
    c.positions_ = std::move(positions);
    c.indices_ = std::move(indices);
    // Counts up only when new data was stored; a refused or empty answer leaves mesh and version
    // alone.
    ++c.meshVersion_;
}

}  // namespace detail
}  // namespace ir
