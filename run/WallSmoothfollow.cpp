/*
 * Copies the vehicle's z, shifted by kAhead, to the wall and leaves its x and y alone.
 */
#include "run/WallSmoothfollow.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(WallSmoothfollow) {}

void WallSmoothfollow::onStart() {
    trWall = &object();
    mycontroller = world().find("playertruck");
}

void WallSmoothfollow::onLateFrame() {
    const SceneObject* vehicle = mycontroller.get();
    if (!vehicle) return;
    const Vec3 p = trWall->position();
    // The vehicle drives towards lower z: at -50 it puts the wall at -350.
    trWall->setPosition({p.x, p.y, vehicle->position().z - kAhead});
}

}  // namespace ir
