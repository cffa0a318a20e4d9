/*
 * Turns each accepted "Fire" message into one launched projectile. A start-up search settles the
 * spawn point, and every request then passes the reload, ammunition and global hold checks before
 * anything is created. The time and ammunition are charged last, so an attempt that finds no spawn
 * point or creates no object costs nothing.
 */
#include "combat/RocketLauncher.h"

#include "core/RunState.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(RocketLauncher) {
    c.field("projectile", &RocketLauncher::projectile).pooled(2);
    c.field("reloadTime", &RocketLauncher::reloadTime);
    c.field("ammoCount", &RocketLauncher::ammoCount);
    c.field("lastShot", &RocketLauncher::lastShot);
    c.field("trSpawnPoint", &RocketLauncher::trSpawnPoint);
    c.op("Fire", &RocketLauncher::Fire);
}

namespace {
const Vec3 kSpawnOffset{0, 0, 0.1f};

// Depth-first search for an exact name: a child is tested before its own descendants, and the
// first match wins. The starting object itself is not tested.
SceneObject* findBelow(SceneObject& o, std::string_view name) {
    for (SceneObject* child : o.children()) {
        if (child->name() == name) return child;
        if (SceneObject* deeper = findBelow(*child, name)) return deeper;
    }
    return nullptr;
}
}  // namespace

void RocketLauncher::onStart() {
    if (trSpawnPoint) return;
    // Many launchers share one scene: each prefers the muzzle of its own turret.
    SceneObject* point = findBelow(object(), "shoot_point");
    trSpawnPoint = point ? point : world().find("shoot_point");
}

void RocketLauncher::Fire() {
    const float now = Time::time();
    // The comparison is strict: after a launch at 2.0 s with a reload of 0.5 s, the next must come
    // later than 2.5 s. The initial -10 lets the first launch through at time 0.
    if (!(now > lastShot + reloadTime && ammoCount > 0) || RunState::firingHeld()) return;
    SceneObject* spawn = trSpawnPoint.get();
    if (!spawn) {
        if (!warnedNoSpawn_) {
            warnedNoSpawn_ = true;
            log::error("RocketLauncher on \"" + object().name() + "\" has no \"shoot_point\"");
        }
        return;
    }
    SceneObject* shot =
        world().instantiate(projectile.path, spawn->position() + kSpawnOffset, spawn->rotation());
    if (!shot) return;
    const Vec3 at = object().position();
    if (auto* body = shot->getComponent<Rigidbody>())
        body->setVelocity(object().transformDirection(Vec3{at.x, 0, at.z}));
    if (auto* sound = spawn->getComponent<AudioSource>(); sound && sound->isActiveAndEnabled())
        sound->play();
    Collider* own = shot->getComponentInChildren<Collider>(true);
    Collider* base = object().root()->getComponent<Collider>();
    // Done in the same call as the creation, since the shot starts close to its own vehicle or
    // turret and could hit it.
    if (own && base) Physics::ignoreCollision(*own, *base, true);
    lastShot = now;
    ammoCount -= 1;
}

}  // namespace ir
