/*
 * Gives an enemy vehicle a hit counter and carries it from contact to wreck and back to a reusable
 * state. Trigger contacts lower countResistance; at zero or below, detonate marks the vehicle as
 * doomed and schedules DetonateObject, which does the visible destruction and adds to the run's
 * shared count. Activation records pose and colours, and deactivation cancels a pending blast and
 * puts them back, so each activation needs its matching reset before the next one.
 */
#include "combat/policecar.h"

#include <string>

#include "combat/AdjascentObject.h"
#include "combat/MachineGun.h"
#include "core/Rumble.h"
#include "core/RunState.h"
#include "core/SceneLookup.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {

// The names passed to invoke and cancelInvoke have to match those registered with c.op below.
const Name kDetonateObject("DetonateObject");
const Name kStopCameraShot("StopCameraShot");
const Name kDetonateChild("DetonateChild");
const Name kDecreasePlayerLife("DecreasePlayerLife");
const Name kFirePrimary("Fire_Primary");

}  // namespace

IR_COMPONENT(policecar) {
    c.field("enemyResistance", &policecar::enemyResistance);
    c.field("countResistance", &policecar::countResistance);
    c.field("effectColor", &policecar::effectColor);
    c.field("hasAdjascent", &policecar::hasAdjascent);
    c.field("DetonationDelay", &policecar::DetonationDelay);
    c.field("explosion", &policecar::explosion);
    c.field("collisionExplosion", &policecar::collisionExplosion).pooled(1);
    c.field("obj3DArrow", &policecar::obj3DArrow);
    c.field("cameraShot", &policecar::cameraShot);
    c.field("changeColorAfterCrash", &policecar::changeColorAfterCrash);
    c.field("forceVolume", &policecar::forceVolume);
    c.field("weaponList", &policecar::weaponList);
    c.op("DetonateObject", &policecar::DetonateObject);
    c.op("ResetObject", &policecar::ResetObject);
    c.op("FireBullet", &policecar::FireBullet);
    c.op("ChangeCameraShot", &policecar::ChangeCameraShot);
    c.op("StopCameraShot", &policecar::StopCameraShot);
}

int policecar::destroyedThisRun() {
    return RunState::current().destroyedThisRun;
}

void policecar::countDestroyed() {
    ++RunState::current().destroyedThisRun;
}

// --- activation ---

void policecar::onLoaded() {
    if (changeColorAfterCrash) wreck::reserveColors(object(), colors_);
}

void policecar::onActivated() {
    countResistance = enemyResistance;
    actualRotation = object().rotation();
    actualPosition = object().position();
    ObjectDetonated = false;
    if (changeColorAfterCrash) {
        // Taken anew at each activation. ResetObject has repainted the vehicle by then, so wreck
        // colours are not saved as the normal ones.
        wreck::saveColors(object(), colors_);
        if (!colors_.empty()) actualColor = colors_.front().color;
    }
}

void policecar::onDeactivated() {
    // A fatal hit just before recycling must not blow up the vehicle the pool hands out next.
    cancelInvoke(kDetonateObject);
    ResetObject();
}

// Keeps the explosion on the vehicle while the wreck is thrown about; once the explosion object is
// gone the handle yields null and nothing happens.
void policecar::onPhysicsStep() {
    if (SceneObject* exp = enemyExp.get()) exp->setPosition(object().position());
}

// --- contacts ---

void policecar::onTriggerBegin(Collider& other) {
    SceneObject& o = other.object();
    const std::string& name = o.name();
    if (name == "playerbullet") {
        if (countResistance > 0) --countResistance;
        if (log::debugWanted()) log::debug("countResistance: " + std::to_string(countResistance));
    } else if (name == "playergrenade" || name == "playerrocket") {
        // Heavy hits may take the counter below zero: a resistance of 4 falls to 1 after one
        // grenade and to -2 after the second. The guard stops further subtraction once it is
        // spent.
        if (countResistance >= 1) countResistance -= 3;
    } else if (name == "playermissile") {
        if (countResistance >= 1) countResistance -= 5;
    } else if (name == "stormeffectcoll" || name == "playertruck") {
        // While the status is blinking a ram has no effect at all: neither side is harmed, and the
        // return also skips the check below.
        if (RunState::current().stromstatus == StromStatus::blinking) return;
        ram(o);
    }
    // Reached for unlisted names too, so a vehicle activated with a resistance of 0 goes off at
    // its first contact with anything.
    if (countResistance <= 0) detonate();
}

void policecar::ram(SceneObject& other) {
    if (other.name() == "playertruck" && !RunState::current().isTruckCrashed)
        RunState::current().isTruckCrashed = true;
    // A doomed vehicle (its fatal hit taken, the blast still to come) hurts no one any more.
    if (&other == RunState::current().playerVehicle.get() && !ObjectDetonated) {
        RunState& run = RunState::current();
        // Stored before the message goes out, so the description is already in place when the life
        // is taken.
        run.lastDamage = describeRam(object(), other, run.carInitialSpeed);
        other.sendMessage(kDecreasePlayerLife, 1);
    }
    if (!collisionExplosion.empty()) {
        const Vec3 at = object().position() + Vec3{0, 0, -kRamExplosionAhead};
        world().instantiate(collisionExplosion.path, at, object().rotation());
        rumbleExplosion(world(), at);
    }
    countResistance = 0;
    // A ram blows the vehicle up without the usual wait. If a blast is already scheduled it keeps
    // its time, since detonate then returns early.
    DetonationDelay = 0;
}

// ObjectDetonated means the blast has been ordered, not that it has happened. Setting it before
// invoke keeps later hits from scheduling a second one.
void policecar::detonate() {
    if (ObjectDetonated) return;
    ObjectDetonated = true;
    invoke(kDetonateObject, DetonationDelay);
}

// --- named operations ---

void policecar::DetonateObject() {
    SceneObject& self = object();
    if (SceneObject* arrow = obj3DArrow.get()) arrow->setActive(false);
    // With the collider off, the wreck takes no more hits and cannot ram the player.
    wreck::setCollider(self, false);
    for (const ObjectRef& w : weaponList)
        if (SceneObject* o = w.get())
            if (MachineGun* gun = o->getComponent<MachineGun>()) gun->StopFiring();
    // The presence of `explosion` decides; the instance is of `collisionExplosion`.
    if (!explosion.empty() && !collisionExplosion.empty()) {
        // The handle is kept so that onPhysicsStep can move the explosion along with the vehicle.
        enemyExp = world().instantiate(
            collisionExplosion.path, self.position() + Vec3{0, kExplosionRise, 0}, self.rotation());
        rumbleExplosion(world(), self.position());
    }
    wreck::playSound(self);
    countDestroyed();

    // A vehicle with loose parts passes the blast on to them and stops here: its own body is not
    // painted, released or thrown.
    if (hasAdjascent) {
        for (SceneObject* child : self.children())
            if (child->getComponent<AdjascentObject>())
                child->sendMessage(kDetonateChild, {}, Receiver::Optional);
        return;
    }
    if (changeColorAfterCrash) {
        effectColor = kWreckColor;
        wreck::paint(colors_, effectColor);
    }
    // The constraints go first, because a frozen body would not move under the push.
    wreck::release(self);
    wreck::push(self, Vec3{0, 1, 0} * forceVolume);
    wreck::spin(self, true);
}

// Undoes DetonateObject along the same split: rotation, spin and constraints are touched only
// without loose parts, as only then were they changed. The body is held still again after it is
// back in place.
void policecar::ResetObject() {
    SceneObject& self = object();
    wreck::setCollider(self, true);
    self.setPosition(actualPosition);
    if (!hasAdjascent) {
        self.setRotation(actualRotation);
        wreck::spin(self, false);
        wreck::holdStill(self);
    }
    if (changeColorAfterCrash) wreck::restore(colors_);
}

void policecar::FireBullet() {
    object().sendMessage(kFirePrimary);
}

void policecar::ChangeCameraShot() {
    // The upper bound is exclusive, so this draw gives 0 or 1 and about half the calls go on. With
    // three cameras the next draw gives 0 to 2, a valid index.
    if (Random::range(0, 2) != 0 || cameraShot.empty()) return;
    cameraNo = Random::range(0, static_cast<int>(cameraShot.size()));
    setCameraEnabled(cameraShot[static_cast<std::size_t>(cameraNo)], true);
    invoke(kStopCameraShot, kCameraShotSeconds);
}

void policecar::StopCameraShot() {
    // Switches off the whole list rather than the last one chosen, so overlapping shots all end.
    for (const ObjectRef& shot : cameraShot) setCameraEnabled(shot, false);
}

}  // namespace ir
