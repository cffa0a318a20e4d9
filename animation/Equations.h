#pragma once
// Penner's easing equations in their (t, b, c, d) form: elapsed time t, start value b, total
// change c, duration d (any unit, the same for t and d). At t = 0 a curve yields b and at t = d
// b + c, except EaseInExpo, which ends at b + 0.999 c (its end correction is kept as published).
// Back and elastic curves leave [b, b + c] on the way; that is their point.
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

    static float EaseNone(float t, float b, float c, float d);

    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);

    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);

    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);

    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);

    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);

    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);

    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);

    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);

    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);

    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);
};

}  // namespace ir::anim
