#pragma once
// Keeps a tile of scenery under the run: once its object is `behind` units behind the main
// camera it jumps `leap` units ahead (the length of the whole row of tiles it belongs to), so a
// few ground tiles cover an endless road.
#include "platform/runtime/Component.h"

namespace ir {

class Camera;

class Leapfrog : public Component {
  public:
    float leap = 5600.0f;
    float behind = 800.0f;

    void onFrame();

  private:
    Ref<Camera> camera_;
};

}  // namespace ir
