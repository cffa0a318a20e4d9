#pragma once
// Hides an item (a pickup) that was placed overlapping an obstacle.
#include "platform/runtime/Component.h"

namespace ir {

class removeobstacles : public Component {
  public:
    void onTriggerBegin(Collider& other);
};

}  // namespace ir
