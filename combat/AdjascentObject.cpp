/*
 * Remembers the part's world pose at each activation and puts it back at deactivation, so the pose
 * must be right before the object is switched on. In between, a detonation sets the part loose and
 * throws it; the physical side of both goes through the wreck helpers.
 */
#include "combat/AdjascentObject.h"

#include "combat/Wreck.h"
#include "core/GameObjectPool.h"
#include "core/RunState.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(AdjascentObject) {
    c.field("explosion", &AdjascentObject::explosion);
    c.field("ForceDirection", &AdjascentObject::ForceDirection);
    c.field("ForceVolume", &AdjascentObject::ForceVolume);
    c.op("DetonateChild", &AdjascentObject::DetonateChild);
    c.op("ResetObject", &AdjascentObject::ResetObject);
}

GameObjectPool* AdjascentObject::smallExpPool() const {
    return RunState::current().smallExplosions;
}

void AdjascentObject::onActivated() {
    actualPosition = object().position();
    actualRotation = object().rotation();
}

void AdjascentObject::onDeactivated() {
    ResetObject();
}

void AdjascentObject::DetonateChild() {
    SceneObject& self = object();
    // The path is only tested for being set; the effect itself comes from the pool.
    if (!explosion.empty())
        if (GameObjectPool* pool = smallExpPool())
            pool->SpawnRandom(self.position(), self.rotation());
    // The part is frozen while intact, so it has to be released before the push.
    wreck::release(self);
    // Sideways either way, always upwards.
    ForceDirection = {static_cast<float>(Random::range(-10, 11)),
                      static_cast<float>(Random::range(5, 10)), 0};
    ForceVolume = static_cast<float>(Random::range(300, 700));
    // The direction is not normalised, so it scales the throw too: (4, 6, 0) at 500 gives (2000,
    // 3000, 0).
    wreck::push(self, ForceDirection * ForceVolume);
    wreck::spin(self, true);
    wreck::playSound(self);
}

void AdjascentObject::ResetObject() {
    SceneObject& self = object();
    wreck::holdStill(self);
    self.setPositionAndRotation(actualPosition, actualRotation);
    wreck::spin(self, false);
    wreck::setCollider(self, true);
}

}  // namespace ir
