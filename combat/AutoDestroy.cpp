/*
 * Counts down from a value refilled at each activation, so a pooled object gets its full time
 * again on every reuse.
 */
#include "combat/AutoDestroy.h"

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(AutoDestroy) {
    c.field("time", &AutoDestroy::time);
    c.field("isFromPool", &AutoDestroy::isFromPool);
}

void AutoDestroy::onActivated() {
    tempTime = time;
}

void AutoDestroy::onFrame() {
    tempTime -= Time::deltaTime();
    // Exactly zero still waits for another frame.
    if (tempTime >= 0) return;
    SceneObject& self = object();
    if (!isFromPool) {
        world().destroy(&self);
        return;
    }
    self.setRotation(Quat{1, 0, 0, 0});
    // Cleared before deactivation, so the old velocity is not carried into the next use.
    if (Rigidbody* body = self.getComponent<Rigidbody>()) body->setVelocity({0, 0, 0});
    self.setActive(false);
}

}  // namespace ir
