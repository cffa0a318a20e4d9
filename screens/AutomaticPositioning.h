#pragma once
// AutomaticPositioning1's placement, then an optional entry animation: a slide back from animPos
// along one axis, or a scale along one axis, on unscaled time (menus move while a run is paused).
#include <string>

#include "platform/runtime/Routine.h"
#include "screens/AutomaticPositioning1.h"

namespace ir {

class AutomaticPositioning : public AutomaticPositioning1 {
  public:
    bool isAnimate = false;
    Vec3 tempPos{0, 0, 0};  // where the slide ends: the placed local position
    Vec3 animPos{0, 0, 0};  // where it starts
    std::string animAxe = "x";
    float animDelay = 0;
    float scaleValue = 1;
    float animTime = 0.5f;
    std::string animType = "move";  // or "scale"
    bool isOnlyAnim = false;
    std::string scaleAxe = "x";

    void onStart();
    Routine startAnimation();

  protected:
    void placed() override;
};

}  // namespace ir
