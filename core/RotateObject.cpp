/*
 * Turns the object every frame about the local axis named by its text field, and leaves it still
 * for other text.
 */
#include "core/RotateObject.h"

#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(RotateObject) {
    c.field("rotationSpeed", &RotateObject::rotationSpeed);
    c.field("rotaionAxis", &RotateObject::rotaionAxis);
}

void RotateObject::onFrame() {
    Vec3 axis;
    if (rotaionAxis == "X" || rotaionAxis == "x")
        axis = {1, 0, 0};
    else if (rotaionAxis == "Y" || rotaionAxis == "y")
        axis = {0, 1, 0};
    else if (rotaionAxis == "Z" || rotaionAxis == "z")
        axis = {0, 0, 1};
    else
        return;
    // Scaled by frame time: a speed of 90 makes a quarter turn per second.
    object().rotate(axis, rotationSpeed * Time::deltaTime(), Space::Self);
}

}  // namespace ir
