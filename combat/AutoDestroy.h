#pragma once
// Removes its object a set time after each activation (or after being switched on): destroyed,
// or, for a pooled object, put back upright and still and deactivated into its pool.
#include "platform/runtime/Component.h"

namespace ir {

class AutoDestroy : public Component {
  public:
    float time = 0;      // seconds of scaled time
    float tempTime = 0;  // left
    bool isFromPool = false;

    void onActivated();
    void onFrame();
};

}  // namespace ir
