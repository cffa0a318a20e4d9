#pragma once
// Animates a caterpillar track by stepping through its textures, forwards (GearStatus 1) or
// backwards (GearStatus 2), faster with the speed; any other GearStatus stands still.
#include <memory>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"

namespace ir {

class Renderer;

class rotatetrack : public Component {
  public:
    std::vector<std::shared_ptr<Texture>> trackTexturs;
    float speed = 40;       // km/h
    float moveTick = 0.1f;  // game time of the next change
    int GearStatus = 0;
    int currentTTIdx = 0;  // texture shown

    void onStart();
    void onFrame();

  private:
    Ref<Renderer> renderer_;
};

}  // namespace ir
