#pragma once
// A routine that switches another object on and off at a fixed period.
#include "platform/runtime/Component.h"

namespace ir {

class Blinker : public Component {
  public:
    ObjectRef target;
    float period = 0.5f;
    int times = 4;  // switches before the routine ends

    void onStart();
    Routine Blink();
};

}  // namespace ir
