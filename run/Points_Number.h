#pragma once
// A floating score number: it rises along its own up axis and is destroyed after destroyTime.
#include "platform/runtime/Component.h"

namespace ir {

class Points_Number : public Component {
  public:
    float speed = 0;        // units per second
    float destroyTime = 0;  // seconds of game time

    void onStart();
    void onFrame();
    Routine DestroyGO();
};

}  // namespace ir
