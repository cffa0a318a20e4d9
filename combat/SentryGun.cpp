#include "combat/SentryGun.h"

#include <cmath>

#include "core/RunState.h"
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
}

void SentryGun::onStart() {
    if (!target)
        if (SceneObject* player = world().findWithTag("Player")) target = player;
}

void SentryGun::onFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    SceneObject& self = object();
    const Vec3 to = t->position() - self.position();
    const float distance = glm::length(to);
    if (distance < 1e-6f) return;  // on top of it: no direction to turn to
    const float f = glm::clamp(kTurnRate * Time::deltaTime(), 0.0f, 1.0f);
    self.setRotation(glm::slerp(self.rotation(), lookRotation(to), f));
    const float cosAngle = glm::dot(glm::normalize(self.forward()), to / distance);
    const float angle = std::acos(glm::clamp(cosAngle, -1.0f, 1.0f)) * kRadToDeg;
    if (angle < shootAngleDistance && !RunState::firingHeld()) self.sendMessage(kFire);
}

}  // namespace ir
