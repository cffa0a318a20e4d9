#pragma once
// Clears what the vehicle has passed: 56 units behind the main camera a pooled object goes back
// to its pool (deactivated, placed where it was handed out) and anything else is destroyed.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class Camera;

class resetobjects : public Component {
  public:
    static constexpr float kBehindCamera = 56;

    bool isFromPool = false;
    Vec3 actualPosition{0, 0, 0};  // where the object was when last activated

    void onActivated();
    void onDeactivated();
    void onFrame();
    // Back to the pool (deactivated) or, not from a pool, out of play and destroyed.
    void putAway();

  private:
    Ref<Camera> camera_;
};

}  // namespace ir
