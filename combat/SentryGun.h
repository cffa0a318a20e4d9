#pragma once
// A turret: turns towards its target every frame and, while the target lies within
// `shootAngleDistance` of its forward axis, sends "Fire" to its own object (its weapon). It fires
// at any distance and through anything in between. With `roundSpeed` set it aims at the target's
// lane: at the middle of its collider where a round of that speed would meet it if it drove on
// in its lane at the run's speed, so a target that changes lane is missed.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir {

class SentryGun : public Component {
  public:
    static constexpr float kTurnRate = 2;  // share of the remaining turn per second

    float shootAngleDistance = 10;  // degrees
    ObjectRef target;               // the object tagged "Player" when not set
    float roundSpeed = 0;           // units per second; 0: aims at the target where it stands

    // Where it aims now.
    Vec3 aimPoint() const;

    void onStart();
    void onFrame();
};

}  // namespace ir
