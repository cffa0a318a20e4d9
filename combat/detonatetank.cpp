/*
 * Reacts to a trigger contact with a rocket by switching on the explosion, alerting the loose
 * parts and starting the timers that end the tank and the rocket. Activation stores the pose that
 * ResetObject puts back on deactivation, so a reused tank starts where it was placed.
 */
#include "combat/detonatetank.h"

#include "combat/AdjascentObject.h"
#include "combat/AutoDestroy.h"
#include "combat/Wreck.h"
#include "combat/policecar.h"
#include "core/Rumble.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
const Name kDetonateChild("DetonateChild");

void startTimer(SceneObject& o) {
    if (AutoDestroy* timer = o.getComponent<AutoDestroy>()) timer->setEnabled(true);
}
}  // namespace

IR_COMPONENT(detonatetank) {
    c.field("explosion", &detonatetank::explosion);
    c.field("auBlast", &detonatetank::auBlast);
    c.field("hasAdjascent", &detonatetank::hasAdjascent);
    c.op("ResetObject", &detonatetank::ResetObject);
}

// Runs at every activation, so the stored pose follows a tank that is placed elsewhere before its
// next use.
void detonatetank::onActivated() {
    actualRotation = object().rotation();
    actualPosition = object().position();
    blown_ = false;
}

void detonatetank::onDeactivated() {
    ResetObject();
}

void detonatetank::onTriggerBegin(Collider& other) {
    SceneObject& rocket = other.object();
    if (rocket.name() != "rocket") return;
    if (SceneObject* exp = explosion.get()) {
        exp->setActive(true);
        rumbleExplosion(world(), exp->position());
        if (AudioSource* blast = auBlast.get(); blast && blast->isActiveAndEnabled()) blast->play();
        startTimer(*exp);
    }
    if (hasAdjascent)
        for (SceneObject* child : object().children())
            if (child->getComponent<AdjascentObject>()) child->sendMessage(kDetonateChild);
    startTimer(object());
    startTimer(rocket);
    // Only the count is limited to once per activation: two rockets give two blasts but add one to
    // the run's total.
    if (!blown_) {
        blown_ = true;
        policecar::countDestroyed();
    }
}

void detonatetank::ResetObject() {
    SceneObject& self = object();
    wreck::setCollider(self, true);
    self.setPosition(actualPosition);
    // The timer must be off again, or the tank would start its next activation with the countdown
    // already enabled.
    if (AutoDestroy* timer = self.getComponent<AutoDestroy>()) timer->setEnabled(false);
    // With loose parts the main body is not turned, spun or frozen here; only its position and
    // collider are restored.
    if (!hasAdjascent) {
        self.setRotation(actualRotation);
        wreck::spin(self, false);
        wreck::holdStill(self);
    }
}

}  // namespace ir
