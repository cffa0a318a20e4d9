#pragma once
// Pulses an object's scale towards (MaxScaleX, MaxScaleY) and back with a bouncing ease. The
// tween is started afresh every frame, each one replacing the last.
#include "platform/runtime/Component.h"

namespace ir {

class zoominzoomout : public Component {
  public:
    int MaxScaleX = 1;
    int MaxScaleY = 1;
    float speed = 1;  // seconds per swing
    SceneObject* gothis = nullptr;

    void onStart();
    void onFrame();
};

}  // namespace ir
