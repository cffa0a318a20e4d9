#include "run/roadgenerator.h"

#include "core/RunState.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/SceneObject.h"

namespace ir {

IR_COMPONENT(roadgenerator) {
    c.op("SwitchRoadBlocks", &roadgenerator::SwitchRoadBlocks);
}

void roadgenerator::onTriggerBegin(Collider& other) {
    static const Name kSwitch("SwitchRoadBlocks");
    // The delay lets the vehicle leave the block behind before it moves ahead.
    if (other.object().compareTag("Player")) invoke(kSwitch, 2);
}

void roadgenerator::SwitchRoadBlocks() {
    Addroad = kChainLength - object().position().z;
    object().setPosition({0, 0, -Addroad});
    ++cntTrack;
    if (RunState::current().carInitialSpeed < RunState::current().carMaxSpeed)
        RunState::current().carInitialSpeed += kSpeedStep;
}

}  // namespace ir
