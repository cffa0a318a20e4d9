#include "run/ObjectLookAt.h"

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(ObjectLookAt) {
    c.field("target", &ObjectLookAt::target);
    c.field("damping", &ObjectLookAt::damping);
    c.field("smooth", &ObjectLookAt::smooth);
}

void ObjectLookAt::onStart() {
    // Contacts must not turn it away from what it watches.
    if (Rigidbody* body = object().getComponent<Rigidbody>()) body->freezeRotation = true;
}

void ObjectLookAt::onPhysicsStep() {
    SceneObject* t = target.get();
    if (!t) return;
    SceneObject& self = object();
    const Vec3 to = t->position() - self.position();
    if (glm::dot(to, to) < 1e-12f) return;  // on top of it: no direction to face
    if (!smooth) {
        self.lookAt(t->position());
        return;
    }
    const float f = glm::clamp(Time::fixedDeltaTime() * damping, 0.0f, 1.0f);
    self.setRotation(glm::slerp(self.rotation(), lookRotation(to), f));
}

}  // namespace ir
