/*
 * onFrame does the moving, while a routine begun in onStart separately waits and ends the object.
 */
#include "run/Points_Number.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace ir {

IR_COMPONENT(Points_Number) {
    c.field("speed", &Points_Number::speed);
    c.field("destroyTime", &Points_Number::destroyTime);
    c.op("DestroyGO", &Points_Number::DestroyGO);
}

void Points_Number::onStart() {
    static const Name kDestroy("DestroyGO");
    // Started by name, so this string must match the one registered for DestroyGO.
    startRoutine(kDestroy);
}

void Points_Number::onFrame() {
    object().translate({0, speed * Time::smoothDeltaTime(), 0}, Space::Self);
}

Routine Points_Number::DestroyGO() {
    co_await wait(destroyTime);
    // Removes the whole object, not just this component.
    world().destroy(&object());
}

}  // namespace ir
