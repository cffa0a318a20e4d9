#pragma once
// The scene's directional light: it shines along its object's +z. The first active one lights
// the world.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace ir {

class Light : public Component {
  public:
    Color color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;

    static Light* current();
    void onActivated();
    void onDeactivated();
};

}  // namespace ir
