#pragma once
// Shakes an object along its local z by a random amount every frame, unless the run is paused
// or over.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"

namespace ir {

class objectshake : public Component {
  public:
    Vec3 playerTruck{0, 0, 0};  // the last local position written
    float minRange = 0;
    float maxRange = 0;

    void onCreate();
    void onFrame();

  private:
    Rng rng_;
};

}  // namespace ir
