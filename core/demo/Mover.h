#pragma once
// Moves its object at a steady velocity (world units per second), in world or own axes.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class Mover : public Component {
  public:
    Vec3 velocity{0, 0, -10};
    bool ownAxes = false;
    float wrapDistance = 0;  // when > 0, jumps back by this much after travelling it

    void onFrame();

  private:
    float travelled_ = 0;
};

}  // namespace ir
