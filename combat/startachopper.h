#pragma once
// A trigger zone on the road: the player driving in launches the helicopter `msgObject`, unless
// the storm power is running.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class Collider;

class startachopper : public Component {
  public:
    ObjectRef msgObject;  // the helicopter that receives "StartChopper"

    void onTriggerBegin(Collider& other);
};

}  // namespace ir
