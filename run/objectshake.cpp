/*
 * Gives the object a new random local z in each running frame, leaving x and y alone.
 */
#include "run/objectshake.h"

#include "core/RunState.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(objectshake) {
    c.field("minRange", &objectshake::minRange);
    c.field("maxRange", &objectshake::maxRange);
}

void objectshake::onCreate() {
    rng_ = world().makeRng();
}

void objectshake::onFrame() {
    if (RunState::current().blnPause || RunState::current().isGameOver) return;
    const Vec3 p = object().localPosition();
    // The random value replaces z instead of adding to it, so the shake cannot drift away.
    playerTruck = {p.x, p.y, rng_.range(minRange, maxRange)};
    object().setLocalPosition(playerTruck);
}

}  // namespace ir
