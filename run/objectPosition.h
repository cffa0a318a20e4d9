#pragma once
// Holds the placements of the vehicle and of its own object, found at start, for others to read.
#include "platform/runtime/Component.h"

namespace ir {

class objectPosition : public Component {
  public:
    ObjectRef trPlayerTruck;
    SceneObject* thisTransform = nullptr;

    void onStart();
};

}  // namespace ir
