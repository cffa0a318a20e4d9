#pragma once
// Fills an area with objects made from templates, at seeded random places: a stage filler for
// sample scenes and benchmarks.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/FieldCodec.h"

namespace ir {

class Scatter : public Component {
  public:
    std::vector<ResourcePath> prefabs;
    int count = 100;
    Vec3 area{40, 0, 200};  // box around the object the copies stand in
    Vec2 scaleRange{1, 1};  // uniform scale, min..max
    bool randomYaw = true;

    void onStart();
};

}  // namespace ir
