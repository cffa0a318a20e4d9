#pragma once
// A turret: turns towards its target every frame and, while the target lies within
// `shootAngleDistance` of its forward axis, sends "Fire" to its own object (its weapon). It fires
// at any distance and through anything in between.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class SentryGun : public Component {
  public:
    static constexpr float kTurnRate = 2;  // share of the remaining turn per second

    float shootAngleDistance = 10;  // degrees
    ObjectRef target;               // the object tagged "Player" when not set

    void onStart();
    void onFrame();
};

}  // namespace ir
