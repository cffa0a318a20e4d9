/*
 * Reads a body's settings from data, keeps its velocities and passes forces on to the simulated
 * body. The activation hooks report the body to the world's physics subsystem, if there is one.
 * While link_ is set, reads are answered by the simulation; without it they fall back to the
 * stored velocities and the object's position. Vectors are checked for NaN and infinity before
 * they reach the link.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

// The argument only selects the overload; its value is not used.
const std::array<std::pair<const char*, int>, 2>& enumNames(CollisionDetection) {
    static const std::array<std::pair<const char*, int>, 2> names = {{
        {"discrete", static_cast<int>(CollisionDetection::Discrete)},
        {"continuous", static_cast<int>(CollisionDetection::Continuous)},
    }};
    return names;
}

namespace {

// Searched by constraintFrom() and listed in its error message, so a name added here is accepted
// and reported in both places.
const std::array<std::pair<const char*, RigidbodyConstraints>, 10> kConstraintNames = {{
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
}};

// Tries the names first, then an unquoted number as raw bits. Anything else ends in fail, which
// does not return.
RigidbodyConstraints constraintFrom(const DataNode& n) {
    if (!n.isScalar()) n.fail(std::string("expected a constraint name, found ") + n.kindName());
    for (const auto& [name, value] : kConstraintNames)
        if (n.scalar == name) return value;
    if (!n.quoted && !n.scalar.empty() && (std::isdigit(static_cast<unsigned char>(n.scalar[0])))) {
        int v = n.asInt();
        // Only bits within FreezeAll (126) pass: 10 is 2 + 8, so it freezes positions X and Z,
        // while 1 is refused because no constraint uses bit 0.
        if (v >= 0 && (static_cast<std::uint32_t>(v) &
                       ~static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll)) == 0)
            return static_cast<RigidbodyConstraints>(v);
        n.fail("constraint bits out of range: " + n.scalar);
    }
    std::string expected;
    for (const auto& entry : kConstraintNames)
        expected += (expected.empty() ? "" : ", ") + std::string(entry.first);
    n.fail("expected one of " + expected + ", found '" + n.scalar + "'");
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Logs and returns false for a bad vector, so the caller can drop the whole call and leave its
// state untouched.
bool checkFinite(const Rigidbody& rb, Vec3 v, const char* what) {
    if (finite(v)) return true;
    log::error(std::string("Rigidbody on \"") + rb.object().name() + "\": " + what +
               " is not a finite vector, ignored");
    return false;
}

}  // namespace

void FieldCodec<RigidbodyConstraints>::decode(const DataNode& n, RigidbodyConstraints& v,
                                              LoadContext&) {
    if (n.isSequence()) {
        RigidbodyConstraints all = RigidbodyConstraints::None;
        // Names add up by OR: FreezePositionX with FreezeRotationY gives 2 | 32 = 34. An empty
        // list gives None, and v is written only once each item has decoded.
        for (const DataNode& item : n.items) all = all | constraintFrom(item);
        v = all;
        return;
    }
    v = constraintFrom(n);
}

IR_COMPONENT(Rigidbody) {
    c.field("mass", &Rigidbody::mass);
    c.field("drag", &Rigidbody::drag);
    c.field("angularDrag", &Rigidbody::angularDrag);
    c.field("useGravity", &Rigidbody::useGravity);
    c.field("isKinematic", &Rigidbody::isKinematic);
    c.field("freezeRotation", &Rigidbody::freezeRotation);
    c.field("constraints", &Rigidbody::constraints);
    c.field("collisionDetection", &Rigidbody::collisionDetection);
    c.op("WakeUp", &Rigidbody::WakeUp);
    c.op("Sleep", &Rigidbody::Sleep);
}

// --- activation ---

void Rigidbody::onActivated() {
    if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->rigidbodyLive(*this);
}

void Rigidbody::onDeactivated() {
    if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->rigidbodyGone(*this);
}

void Rigidbody::onDestroy() {
    if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->rigidbodyGone(*this);
}

RigidbodyConstraints Rigidbody::effectiveConstraints() const {
    // The flag can only add frozen axes. Clearing it gives back exactly what constraints holds.
    return freezeRotation ? constraints | RigidbodyConstraints::FreezeRotation : constraints;
}

// --- velocities ---

Vec3 Rigidbody::velocity() const {
    return link_ ? link_->velocity() : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!checkFinite(*this, v, "velocity")) return;
    // Stored even while linked, but velocity() then reads the link, so this copy does not follow
    // the simulation.
    velocity_ = v;
    if (link_) link_->setVelocity(v);
}

Vec3 Rigidbody::angularVelocity() const {
    return link_ ? link_->angularVelocity() : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!checkFinite(*this, w, "angular velocity")) return;
    angularVelocity_ = w;
    if (link_) link_->setAngularVelocity(w);
}

// --- forces ---

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    // The link is tested first, so a body that is not simulated drops the force without logging,
    // even a bad one.
    if (link_ && checkFinite(*this, force, "force")) link_->addForce(force, mode);
}

void Rigidbody::addRelativeForce(Vec3 localForce, ForceMode mode) {
    // Only the direction is turned to world space; the link and finite checks are left to
    // addForce().
    addForce(object().transformDirection(localForce), mode);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (link_ && checkFinite(*this, force, "force") && checkFinite(*this, position, "position"))
        link_->addForceAtPosition(force, position, mode);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (link_ && checkFinite(*this, torque, "torque")) link_->addTorque(torque, mode);
}

void Rigidbody::addRelativeTorque(Vec3 localTorque, ForceMode mode) {
    addTorque(object().transformDirection(localTorque), mode);
}

void Rigidbody::addExplosionForce(float force, Vec3 position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!link_) return;
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !checkFinite(*this, position, "explosion position"))
        return;
    // The blast acts on the nearest point of the body's own colliders, so off-centre hits spin.
    Bounds box;
    // Colliders below this object that belong to another body are left out, as are triggers and
    // disabled ones.
    for (Collider* c : object().getComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled() && !c->isTrigger && c->attachedRigidbody() == this)
            box.encapsulate(c->bounds());
    // A blast inside the box clamps to its own position, so the distance is 0 and the force is not
    // reduced.
    Vec3 at = box.empty() ? worldCenterOfMass() : glm::clamp(position, box.min, box.max);
    float distance = glm::length(at - position);
    if (radius > 0 && distance > radius) return;
    // With force 100, radius 4 and distance 1 the falloff is 0.75 and the push 75. A radius of 0
    // or less means no limit and no falloff.
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // The lowered centre affects the direction only; distance and falloff above use the real
    // position.
    Vec3 dir = at - (position - Vec3(0, upwardsModifier, 0));
    float len = glm::length(dir);
    // Avoids dividing by almost zero when the point and the lowered centre coincide; the push then
    // goes straight up.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    link_->addForceAtPosition(dir * (force * falloff), at, mode);
}

// --- sleeping ---

void Rigidbody::sleep() {
    if (link_) link_->sleep();
}

void Rigidbody::wakeUp() {
    if (link_) link_->wakeUp();
}

bool Rigidbody::isSleeping() const {
    return link_ && link_->isSleeping();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    return link_ ? link_->worldCenterOfMass() : object().position();
}

}  // namespace ir
