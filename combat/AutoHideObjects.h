#pragma once
// Hides its object one second after each activation.
#include "platform/runtime/Component.h"

namespace ir {

class AutoHideObjects : public Component {
  public:
    static constexpr float kShowSeconds = 1;

    void onActivated();
    void onDeactivated();

    void WaitCall();
};

}  // namespace ir
