#include "run/resetobjects.h"

#include "core/RunState.h"
#include "platform/render/Camera.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"
#include "run/createtrack.h"

namespace ir {

IR_COMPONENT(resetobjects) {
    c.field("isFromPool", &resetobjects::isFromPool);
}

void resetobjects::onActivated() {
    actualPosition = object().position();
}

void resetobjects::onDeactivated() {
    if (!isFromPool) return;
    object().setPosition(actualPosition);
    // Counted off however it leaves the road (recycled here, or put away early by its own
    // timer or a hit): counted only when recycled, the spawner would stall once ten had gone.
    if (object().compareTag("tagObstacles") && RunState::current().totalObstacles > 0)
        --RunState::current().totalObstacles;
}

void resetobjects::onFrame() {
    if (RunState::current().isStartingScenario) return;
    // The main camera comes on when the intro ends; once found it is kept, not searched for.
    Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled()) camera_ = cam = Camera::main();
    if (!cam || object().position().z < cam->object().position().z + kBehindCamera) return;
    putAway();
}

void resetobjects::putAway() {
    // Out of play at once, so nothing touches it again before the end of the frame.
    SceneObject& o = object();
    const bool destroy = !isFromPool;
    o.setActive(false);
    if (destroy) world().destroy(&o);
}

}  // namespace ir
