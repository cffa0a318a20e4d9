#pragma once
// Penner's easing equations in their (t, b, c, d) form (see platform/tween/EaseEquations.h for
// the curves themselves), picked by the animator's curve number.
//
// Nothing here guards d = 0: callers test for a zero or negative duration before evaluating.
// Single precision throughout; nothing allocates.
#include "animation/Ease.h"
#include "platform/runtime/Math.h"

namespace ir::anim {

// An eased value between a start and an end value (the end is passed as the total change when a
// Penner function itself is bound, as Animate::FloatDelegates does).
using EaseFloat = float (*)(float time, float valueStart, float valueEnd, float duration);
using EaseVector3 = Vec3 (*)(float time, Vec3 valueStart, Vec3 valueEnd, float duration);

class Equations {
  public:
    // The curve of `ease`; 0 for a value outside 0 to 40.
    static float ChangeFloat(float t, float b, float c, float d, Ease ease);
    // Each component as ChangeFloat would; the zero vector for a value outside 0 to 40.
    static Vec3 ChangeVector(float t, Vec3 b, Vec3 c, float d, Ease ease);
    // The function of one curve, or null outside 0 to 40.
    static EaseFloat Function(Ease ease);

    // Each curve under its own name, callable and bindable as an EaseFloat; the formulas live
    // in platform/tween/EaseEquations.h, shared with the tween facility.
    using Curve = float(float t, float b, float c, float d);
    static constexpr Curve& EaseNone = curves::EaseNone;
#define IR_ANIM_EASE_CURVES(F, row, tweenRow)                    \
    static constexpr Curve& EaseIn##F = curves::EaseIn##F;       \
    static constexpr Curve& EaseOut##F = curves::EaseOut##F;     \
    static constexpr Curve& EaseInOut##F = curves::EaseInOut##F; \
    static constexpr Curve& EaseOutIn##F = curves::EaseOutIn##F;
    IR_EASE_FAMILIES(IR_ANIM_EASE_CURVES)
#undef IR_ANIM_EASE_CURVES
};

}  // namespace ir::anim
