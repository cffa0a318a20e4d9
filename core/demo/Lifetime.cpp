/*
 * Schedules its object's destruction once, at start, with the delay that seconds holds then.
 */
#include "core/demo/Lifetime.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(Lifetime) {
    c.field("seconds", &Lifetime::seconds);
}

void Lifetime::onStart() {
    world().destroy(&object(), seconds);
}

}  // namespace ir
