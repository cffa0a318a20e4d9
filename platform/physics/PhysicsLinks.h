#pragma once
// The seam between the physics components and the engine that simulates them (a backend behind
// PhysicsWorld). Game code never uses anything here.
#include <cstdint>

#include "platform/runtime/Math.h"

namespace ir {

class Collider;
class MeshCollider;
class Rigidbody;
enum class ForceMode;

namespace detail {

// The simulated body behind a Rigidbody while it is in a physics world. Vectors are world
// space; angular values are radians per second.
class RigidbodyLink {
  public:
    virtual ~RigidbodyLink() = default;
    virtual Vec3 velocity() const = 0;
    virtual void setVelocity(Vec3 v) = 0;
    virtual Vec3 angularVelocity() const = 0;
    virtual void setAngularVelocity(Vec3 w) = 0;
    virtual void addForce(Vec3 force, ForceMode mode) = 0;
    virtual void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) = 0;
    virtual void addTorque(Vec3 torque, ForceMode mode) = 0;
    virtual void sleep() = 0;
    virtual void wakeUp() = 0;
    virtual bool isSleeping() const = 0;
    virtual Vec3 worldCenterOfMass() const = 0;
};

// The engine's record of a collider it has taken in.
class ColliderLink {
  public:
    virtual ~ColliderLink() = default;
    // False while its shape cannot be built.
    virtual bool inSimulation() const = 0;
};

// How the engine attaches its records to components and reads their private state.
struct PhysicsAccess {
    static RigidbodyLink* link(const Rigidbody& rb);
    static void setLink(Rigidbody& rb, RigidbodyLink* link);
    // Velocities a body had when it left the simulation, kept for when it comes back.
    static void keepVelocities(Rigidbody& rb, Vec3 velocity, Vec3 angularVelocity);
    static Vec3 keptVelocity(const Rigidbody& rb);
    static Vec3 keptAngularVelocity(const Rigidbody& rb);
    static ColliderLink* link(const Collider& c);
    static void setLink(Collider& c, ColliderLink* link);
    // The collider's place in contact delivery order, given when an engine first sees it; 0
    // before that.
    static std::uint64_t order(const Collider& c);
    static void setOrder(Collider& c, std::uint64_t order);
    // Takes positions and indices from MeshCollider::meshProvider when the collider has none.
    static void fillFromProvider(MeshCollider& c);
};

}  // namespace detail
}  // namespace ir
