#pragma once
// Destroys its object a fixed time after it starts.
#include "platform/runtime/Component.h"

namespace ir {

class Lifetime : public Component {
  public:
    float seconds = 2.0f;
    void onStart();
};

}  // namespace ir
