#pragma once
// Scrolls the main texture of its renderer with game time (water, a moving belt).
#include "platform/runtime/Component.h"

namespace ir {

class Renderer;

class scrollUV : public Component {
  public:
    float scrollSpeed_X = 0.5f;  // texture widths per second
    float scrollSpeed_Y = 0.5f;
    float offsetX = 0;  // the offsets last applied
    float offsetY = 0;

    void onStart();
    void onFrame();

  private:
    Ref<Renderer> renderer_;
};

}  // namespace ir
