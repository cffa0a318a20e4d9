/*
 * Finds the vehicle once at start and relays each damage call to it as a message of the same name.
 */
#include "run/stormeffect.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(stormeffect) {
    c.op("DecreasePlayerLife", &stormeffect::DecreasePlayerLife);
}

void stormeffect::onStart() {
    vehicle_ = world().find("playertruck");
}

void stormeffect::DecreasePlayerLife(int damage) {
    static const Name kDecrease("DecreasePlayerLife");
    SceneObject* vehicle = vehicle_.get();
    // Without a vehicle the damage is logged and dropped, so the caller gets no sign of it.
    if (!vehicle) {
        log::error("stormeffect: no \"playertruck\" to pass damage to");
        return;
    }
    vehicle->sendMessage(kDecrease, damage);
}

}  // namespace ir
