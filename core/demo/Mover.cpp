/*
 * Steps its object by velocity times frame time and adds up the distance for the wrap.
 */
#include "core/demo/Mover.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(Mover) {
    c.field("velocity", &Mover::velocity);
    c.field("ownAxes", &Mover::ownAxes);
    c.field("wrapDistance", &Mover::wrapDistance);
}

void Mover::onFrame() {
    Vec3 step = velocity * Time::deltaTime();
    object().translate(step, ownAxes ? Space::Self : Space::World);
    travelled_ += glm::length(step);
    if (wrapDistance > 0 && travelled_ >= wrapDistance && glm::length(velocity) > 0) {
        // Jumps back by the distance really covered: with wrapDistance 10 and 10.4 travelled it
        // goes back 10.4, so overshoot never builds up.
        Vec3 back = -glm::normalize(velocity) * travelled_;
        object().translate(back, ownAxes ? Space::Self : Space::World);
        travelled_ = 0;
    }
}

}  // namespace ir
