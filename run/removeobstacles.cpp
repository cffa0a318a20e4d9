/*
 * Switches its own object off, not the obstacle, when a collider tagged "tagObstacles" enters its
 * trigger.
 */
#include "run/removeobstacles.h"

#include "platform/physics/Collider.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(removeobstacles) {}

void removeobstacles::onTriggerBegin(Collider& other) {
    if (other.object().compareTag("tagObstacles")) object().setActive(false);
}

}  // namespace ir
