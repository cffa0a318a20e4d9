#pragma once
// A model viewer for development: spins the four wheels and offers three buttons that repaint
// the model (its first child) with one of three materials.
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/runtime/Component.h"

namespace ir {

class RotateModel : public Component {
  public:
    std::vector<std::shared_ptr<Material>> matColor;  // red, yellow, blue
    ObjectRef goWheelFL, goWheelFR, goWheelRL, goWheelRR;
    float wheelSpeed = 5;  // degrees per frame

    void onCreate();
    void onFrame();
    void onGui();

  private:
    void paint(std::size_t index);
};

}  // namespace ir
