#include "combat/AutoHideObjects.h"

#include "platform/runtime/SceneObject.h"

namespace ir {

namespace {
const Name kWaitCall("WaitCall");
}  // namespace

IR_COMPONENT(AutoHideObjects) {
    c.op("WaitCall", &AutoHideObjects::WaitCall);
}

void AutoHideObjects::onActivated() {
    invoke(kWaitCall, kShowSeconds);
}

void AutoHideObjects::onDeactivated() {
    // Hidden early by someone else: the old timer must not cut the next showing short.
    cancelInvoke(kWaitCall);
}

void AutoHideObjects::WaitCall() {
    object().setActive(false);
}

}  // namespace ir
