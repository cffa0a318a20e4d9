/*
 * Passes the player vehicle's entry into the zone on to the helicopter as a message.
 */
#include "combat/startachopper.h"

#include "core/RunState.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
const Name kStartChopper("StartChopper");
}  // namespace

IR_COMPONENT(startachopper) {
    c.field("msgObject", &startachopper::msgObject);
}

void startachopper::onTriggerBegin(Collider& other) {
    if (other.object().name() != "playertruck") return;
    // No entry is remembered: one made during the storm is dropped, and each later one sends
    // again.
    if (RunState::current().stromstatus == StromStatus::running) return;
    if (SceneObject* chopper = msgObject.get()) chopper->sendMessage(kStartChopper);
}

}  // namespace ir
