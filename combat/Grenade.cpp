/*
 * Sends a projectile along its own forward axis and, on the first contact, creates the explosion,
 * messages the object struck and pushes its body. The start step stores the direction that the
 * contact step reuses for the push, so `speed` has to be set before the start, and damage, force
 * and owner before the hit.
 */
#include "combat/Grenade.h"

#include <charconv>

#include "combat/ProjectileSupport.h"
#include "core/Rumble.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(Grenade) {
    c.field("lifetime", &Grenade::lifetime);
    c.field("explosion", &Grenade::explosion).pooled(2);
    c.field("damage", &Grenade::damage);
    c.field("impactForce", &Grenade::impactForce);
    c.field("speed", &Grenade::speed);
    c.field("velocity", &Grenade::velocity);
    c.field("direction", &Grenade::direction);
    c.field("ownersName", &Grenade::ownersName);
    c.field("grenadeInfo", &Grenade::grenadeInfo);
    c.op("setPlayer", &Grenade::setPlayer);
}

namespace {
// Shortest text that reads back as the same float ("10", "2.5").
std::string decimal(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // The pointer returned by to_chars marks the end of the text, which has no terminating zero.
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

void Grenade::onCreate() {
    projectile::useContinuousDetection(object());
}

void Grenade::onStart() {
    direction = object().forward();
    velocity = speed * direction;
    // The extra `direction` adds one unit per second: with speed 75 the body moves at 76 while
    // `velocity` holds 75. MachineGun::launchSpeed counts the same extra unit.
    if (auto* body = object().getComponent<Rigidbody>()) body->setVelocity(velocity + direction);
    world().destroy(&object(), lifetime);
}

void Grenade::onCollisionBegin(const Collision& collision) {
    // Removal is not immediate, so further contacts can still arrive; the flag keeps them from
    // exploding and reporting again.
    if (exploded_) return;
    exploded_ = true;
    world().destroy(&object());
    if (!explosion.empty()) {
        const Vec3 at = projectile::firstContactPoint(collision, object());
        world().instantiate(explosion.path, at, object().rotation());
        rumbleExplosion(world(), at);
    }
    grenadeInfo[0] = ownersName;
    grenadeInfo[1] = decimal(damage);
    static const Name imHit("ImHit");
    if (collision.collider)
        collision.collider->object().sendMessageUpwards(
            imHit, grenadeInfo[0] + "\n" + grenadeInfo[1], Receiver::Optional);
    if (collision.rigidbody) {
        // `direction` is still zero if the contact comes before the start step, so the current
        // forward axis stands in. As an impulse, an impactForce of 10 changes a 5 kg body's speed
        // by 2.
        const Vec3 along = glm::length(direction) > 0 ? direction : object().forward();
        collision.rigidbody->addForce(along * impactForce, ForceMode::Impulse);
    }
}

void Grenade::SetUp(std::span<const float> info) {
    // A refused call leaves both earlier values in place.
    if (info.size() < 2) {
        log::error("Grenade on \"" + object().name() +
                   "\": SetUp needs damage and impact force, got " + std::to_string(info.size()) +
                   " values");
        return;
    }
    damage = info[0];
    impactForce = info[1];
}

void Grenade::setPlayer(std::string pName) {
    ownersName = std::move(pName);
}

}  // namespace ir
