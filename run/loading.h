#pragma once
// The only step of the "loading" scene: it goes on to the run.
#include "platform/runtime/Component.h"

namespace ir {

class loading : public Component {
  public:
    void onStart();
};

}  // namespace ir
