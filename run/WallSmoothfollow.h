#pragma once
// Keeps a backdrop wall 300 units ahead of the vehicle, after everything else has moved.
#include "platform/runtime/Component.h"

namespace ir {

class WallSmoothfollow : public Component {
  public:
    static constexpr float kAhead = 300;

    SceneObject* trWall = nullptr;
    ObjectRef mycontroller;  // the vehicle

    void onStart();
    void onLateFrame();
};

}  // namespace ir
