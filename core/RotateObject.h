#pragma once
// Spins its object about one of its own axes at a steady rate (wrecks of obstacles and enemy
// vehicles; switched on when they break).
#include <string>

#include "platform/runtime/Component.h"

namespace ir {

class RotateObject : public Component {
  public:
    float rotationSpeed = 0;  // degrees per second
    std::string rotaionAxis;  // "x", "y" or "z" in either case; anything else: no spin

    void onFrame();
};

}  // namespace ir
