/*
 * Turns an object towards an aim point and sends it "Fire" when its forward axis is close enough
 * to that point. Each frame asks aimPoint for the place, makes part of the turn, then measures the
 * angle that remains, so the test uses the rotation just set.
 */
#include "combat/SentryGun.h"

#include <algorithm>
#include <cmath>

#include "core/RunState.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

namespace {
const Name kFire("Fire");
}  // namespace

IR_COMPONENT(SentryGun) {
    c.field("shootAngleDistance", &SentryGun::shootAngleDistance);
    c.field("target", &SentryGun::target);
    c.field("roundSpeed", &SentryGun::roundSpeed);
}

void SentryGun::onStart() {
    if (!target)
        if (SceneObject* player = world().findWithTag("Player")) target = player;
}

Vec3 SentryGun::aimPoint() const {
    const SceneObject* t = target.get();
    // Without a target the gun's own position stands in for the aim point.
    if (!t) return object().position();
    if (roundSpeed <= 0) return t->position();
    Vec3 at = t->position();
    if (const Collider* c = t->getComponent<Collider>(); c && !c->bounds().empty())
        at = c->bounds().center();
    // The target drives along its own -z at the run's speed; the round closes the gap at its
    // own speed plus that.
    const float speed = RunState::current().carInitialSpeed;
    // Time until round and target meet: 320 units away, with a round speed of 100 and a run speed
    // of 60, gives 320 / 160 = 2 s, so the lead below is 120 units. The max keeps the divisor
    // positive.
    const float meet = glm::length(at - object().position()) / (roundSpeed + std::max(speed, 0.0f));
    const Vec3 ahead = t->transformDirection({0, 0, -1});
    return at + Vec3{0, 0, ahead.z} * speed * meet;
}

void SentryGun::onFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    SceneObject& self = object();
    const Vec3 to = aimPoint() - self.position();
    const float distance = glm::length(to);
    if (distance < 1e-6f) return;  // on top of it: no direction to turn to
    // The clamp stops a long frame from turning past the aim: 0.02 s gives 0.04 of the remaining
    // turn, and 0.5 s or more gives all of it.
    const float f = glm::clamp(kTurnRate * Time::deltaTime(), 0.0f, 1.0f);
    self.setRotation(glm::slerp(self.rotation(), lookRotation(to), f));
    const float cosAngle = glm::dot(glm::normalize(self.forward()), to / distance);
    // Rounding can push the dot product just past 1, where acos has no result, so it is clamped
    // first.
    const float angle = std::acos(glm::clamp(cosAngle, -1.0f, 1.0f)) * kRadToDeg;
    if (angle < shootAngleDistance && !RunState::firingHeld()) self.sendMessage(kFire);
}

}  // namespace ir
