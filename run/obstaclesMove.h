#pragma once
// Moves an obstacle steadily along one of its own axes: MoveDirection "X", "Y", "Z", "-X", "-Y"
// or "-Z" (either case); anything else stands still. Frames of a paused game last no time, so a
// pause holds it without a check.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class obstaclesMove : public Component {
  public:
    float speed = 0;  // units per second
    std::string MoveDirection;
    float translation = 0;  // the last step, units
    SceneObject* trObject = nullptr;

    void onStart();
    void onFrame();

  private:
    Vec3 axis_{0, 0, 0};  // MoveDirection, read once at start
};

}  // namespace ir
