/*
 * Looks up "playertruck" once at start and keeps a pointer to its own object.
 */
#include "run/objectPosition.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(objectPosition) {}

void objectPosition::onStart() {
    trPlayerTruck = world().find("playertruck");
    thisTransform = &object();
}

}  // namespace ir
