#pragma once
// A parked tank (or a similar obstacle) that a rocket sets off: its explosion comes on with a
// blast, its loose parts fly, and it and the rocket leave play through their AutoDestroy timers.
// Every rocket repeats the blast. Restores itself when deactivated.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace ir {

class AudioSource;
class Collider;

class detonatetank : public Component {
  public:
    ObjectRef explosion;  // optional: inactive until the tank detonates
    Ref<AudioSource> auBlast;
    bool hasAdjascent = false;
    Vec3 actualPosition{0};
    Quat actualRotation{1, 0, 0, 0};

    void onActivated();
    void onDeactivated();
    void onTriggerBegin(Collider& other);

    void ResetObject();

  private:
    bool blown_ = false;  // in this activation, for the count of destroyed enemies
};

}  // namespace ir
