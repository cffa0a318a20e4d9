#pragma once
// Creates objects from a template on a repeating delayed call, at an anchor object.
#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"

namespace ir {

class Spawner : public Component {
  public:
    ResourcePath prefab;
    ObjectRef anchor;
    float firstDelay = 0.5f;
    float interval = 1.0f;
    int maxCount = 3;
    Vec3 step{2, 0, 0};  // each new object stands this far from the last

    void onStart();
    void Spawn();

  private:
    int spawned_ = 0;
};

}  // namespace ir
