#pragma once
// Small interpolation helpers of the animation framework. Stateless.
#include "platform/tween/ValueCurve.h"

namespace ir::anim {

class Interpolations {
  public:
    // Quartic ease-out from `start` to `start + distance` over `duration`; past the duration (or
    // for a duration of zero or less) exactly `start + distance`.
    static float EaseOutQuart(float start, float distance, float elapsedTime, float duration);
    // A fresh two-key curve easing out from (timeStart, valueStart) to (timeEnd, valueEnd).
    static ValueCurve EaseOutCurve(float timeStart, float valueStart, float timeEnd,
                                   float valueEnd);
};

}  // namespace ir::anim
