#pragma once
// (File name differs from the class: "zoominzoomout" is another class, and the two names
// collide on case-insensitive file systems.)
// Holds the scene's halo strength at 0.5.
#include "platform/runtime/Component.h"

namespace ir {

class ZoomInZoomOut : public Component {
  public:
    void onFrame();
};

}  // namespace ir
