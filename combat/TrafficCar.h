#pragma once
// Drives a vehicle along its own forward road direction (its local -z) at a steady speed until
// the run is over.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class TrafficCar : public Component {
  public:
    static constexpr float kSpeed = 60;

    ObjectRef vehicleTrans;   // its own object
    float fSpeedVehicle = 0;  // units per second, set at start
    float translation = 0;    // distance moved in the last frame

    void onStart();
    void onFrame();
};

}  // namespace ir
