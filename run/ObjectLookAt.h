#pragma once
// Keeps its object facing a target, turning gradually (or at once without `smooth`), in the
// physics step. The intro camera of a run uses it to watch the player vehicle.
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace ir {

class ObjectLookAt : public Component {
  public:
    ObjectRef target;
    float damping = 6;  // fraction of the remaining turn per second
    bool smooth = true;

    void onStart();
    void onPhysicsStep();
};

}  // namespace ir
