#pragma once
// A rigid body: puts its object (and the colliders on it and below it) under the physics
// simulation. A dynamic body is moved by the simulation and its pose is written to the object
// after each physics step; a kinematic one follows its object's placement and pushes dynamic
// bodies without being pushed. Units: kg, m, s; angular values in radians per second, world axes.
//
// Forces, torques, impulses and velocity changes act at the next physics step (a body created
// this frame included) and only while the body is simulated: active and enabled, in a world
// with a physics subsystem; otherwise they are dropped. velocity() shows them after that step.
// Velocities set while it is not simulated are kept for when it comes back. Fields changed in
// code take effect at the next physics step.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/physics/PhysicsLinks.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"
#include "platform/runtime/Math.h"

namespace ir {

enum class ForceMode {
    Force,           // N, spread over exactly the next physics step, then gone
    Acceleration,    // m/s², over the next step, mass ignored
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, mass ignored
};

enum class CollisionDetection { Discrete, Continuous };
const std::array<std::pair<const char*, int>, 2>& enumNames(CollisionDetection);

// Frozen axes are world axes. Scene files write one name or a list of names.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(
        ~static_cast<std::uint32_t>(a) &
        static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool any(RigidbodyConstraints c) {
    return static_cast<std::uint32_t>(c) != 0;
}

template <>
struct FieldCodec<RigidbodyConstraints> {
    static void decode(const DataNode& n, RigidbodyConstraints& v, LoadContext&);
};

class Rigidbody : public Component {
  public:
    float mass = 1.0f;          // kg, > 0
    float drag = 0.0f;          // linear damping, 1/s
    float angularDrag = 0.05f;  // angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  // as FreezeRotation, on top of `constraints`
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    // At a world position: also turns the body about its centre of mass.
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    // A push away from `position`, falling off linearly to nothing at `radius` (0: no falloff),
    // applied at the point of the body's bounds nearest the blast so that it also spins the
    // body. `upwardsModifier` lowers the blast's centre for the direction only, lifting the body.
    void addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;
    // The object's position while not simulated.
    Vec3 worldCenterOfMass() const;
    bool simulated() const { return link_ != nullptr; }
    // `constraints` with `freezeRotation` folded in.
    RigidbodyConstraints effectiveConstraints() const;

    void onActivated();
    void onDeactivated();
    void onDestroy();
    void WakeUp() { wakeUp(); }
    void Sleep() { sleep(); }

  private:
    friend struct detail::PhysicsAccess;
    detail::RigidbodyLink* link_ = nullptr;
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
};

}  // namespace ir
