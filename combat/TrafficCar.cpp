/*
 * Scales the speed by each frame's duration, so the pace does not depend on the frame rate: 60
 * units per second over 0.02 s moves 1.2 units.
 */
#include "combat/TrafficCar.h"

#include "core/RunState.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Time.h"

namespace ir {

IR_COMPONENT(TrafficCar) {
    c.field("fSpeedVehicle", &TrafficCar::fSpeedVehicle);
}

void TrafficCar::onStart() {
    // Replaces any value the field held before start.
    fSpeedVehicle = kSpeed;
    vehicleTrans = &object();
}

void TrafficCar::onFrame() {
    if (RunState::current().isGameOver) return;
    SceneObject* self = vehicleTrans.get();
    if (!self) return;
    translation = fSpeedVehicle * Time::deltaTime();
    self->translate({0, 0, -translation}, Space::Self);
}

}  // namespace ir
