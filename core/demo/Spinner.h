#pragma once
// Turns its object about its own axes at a steady rate.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class Spinner : public Component {
  public:
    Vec3 degreesPerSecond{0, 90, 0};
    void onFrame();
};

}  // namespace ir
