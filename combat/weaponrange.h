#pragma once
// A trigger zone in front of an enemy vehicle: the player driving in starts the automatic fire
// of `msgObject`'s weapon, unless the vehicle has been destroyed. Each entry adds another
// automatic fire. The vehicle is the nearest policecar above the zone (else below it); a zone
// with none starts nothing and says so once.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class Collider;

class weaponrange : public Component {
  public:
    ObjectRef msgObject;  // the object whose MachineGun starts firing

    void onTriggerBegin(Collider& other);

  private:
    bool warned_ = false;  // the missing vehicle is logged once per zone
};

}  // namespace ir
