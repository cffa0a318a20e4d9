#pragma once
// Passes damage that reaches the storm effect on to the player vehicle.
#include "platform/runtime/Component.h"

namespace ir {

class stormeffect : public Component {
  public:
    void onStart();
    void DecreasePlayerLife(int damage);

  private:
    ObjectRef vehicle_;
};

}  // namespace ir
