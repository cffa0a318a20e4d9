/*
 * Turns by rate times frame time, so the speed holds whatever the frame rate.
 */
#include "core/demo/Spinner.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(Spinner) {
    c.field("degreesPerSecond", &Spinner::degreesPerSecond);
}

void Spinner::onFrame() {
    object().rotate(degreesPerSecond * Time::deltaTime());
}

}  // namespace ir
