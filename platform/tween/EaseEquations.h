#pragma once
// The easing curves in their (t, b, c, d) form: elapsed time t, start value b, total change c,
// duration d (any unit, the same for t and d). At t = 0 a curve yields b and at t = d b + c,
// except EaseInExpo, which ends at b + 0.999 c (its end correction is kept as published). Back
// and elastic curves leave [b, b + c] on the way; that is their point.
//
// Written once here for both the tween facility (ease() in Ease.h, on the unit square) and the
// keyframe animator's Equations. Nothing guards d = 0: callers test for a zero or negative
// duration first. Single precision throughout; the arithmetic is fixed: stored animations and
// tuned scenes depend on these exact values.
#include <cmath>

// Each family once, with its row in the two numberings: the animator's (Ease.h of animation/,
// four variants a row after Linear) and the tween facility's (three a row after linear).
// X(Family, animatorRow, tweenRow)
#define IR_EASE_FAMILIES(X) \
    X(Quad, 0, 0)           \
    X(Cubic, 1, 1)          \
    X(Quart, 2, 2)          \
    X(Quint, 3, 3)          \
    X(Sine, 4, 4)           \
    X(Expo, 5, 5)           \
    X(Circ, 6, 6)           \
    X(Elastic, 7, 8)        \
    X(Back, 8, 7)           \
    X(Bounce, 9, 9)

namespace ir::curves {

inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kBack = 1.70158f;
inline constexpr float kBackInOut = 2.5949094f;  // kBack * 1.525

// The out curve over the first half, then the in curve over the second, each at half the change.
template <float (*Out)(float, float, float, float), float (*In)(float, float, float, float)>
inline float outIn(float t, float b, float c, float d) {
    if (t < d / 2) return Out(t * 2, b, c / 2, d);
    return In(t * 2 - d, b + c / 2, c / 2, d);
}
inline float EaseNone(float t, float b, float c, float d) {
    return c * t / d + b;
}

// --- quad ---
inline float EaseInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
inline float EaseOutQuad(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
inline float EaseInOutQuad(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
inline float EaseOutInQuad(float t, float b, float c, float d) {
    return outIn<EaseOutQuad, EaseInQuad>(t, b, c, d);
}

// --- cubic ---
inline float EaseInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
inline float EaseOutCubic(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
inline float EaseInOutCubic(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
inline float EaseOutInCubic(float t, float b, float c, float d) {
    return outIn<EaseOutCubic, EaseInCubic>(t, b, c, d);
}

// --- quart ---
inline float EaseInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
inline float EaseOutQuart(float t, float b, float c, float d) {
    t = t / d - 1;
    return -c * (t * t * t * t - 1) + b;
}
inline float EaseInOutQuart(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}
inline float EaseOutInQuart(float t, float b, float c, float d) {
    return outIn<EaseOutQuart, EaseInQuart>(t, b, c, d);
}

// --- quint ---
inline float EaseInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
inline float EaseOutQuint(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
inline float EaseInOutQuint(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
inline float EaseOutInQuint(float t, float b, float c, float d) {
    return outIn<EaseOutQuint, EaseInQuint>(t, b, c, d);
}

// --- sine ---
inline float EaseInSine(float t, float b, float c, float d) {
    return -c * std::cos(t / d * kHalfPi) + c + b;
}
inline float EaseOutSine(float t, float b, float c, float d) {
    return c * std::sin(t / d * kHalfPi) + b;
}
inline float EaseInOutSine(float t, float b, float c, float d) {
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}
inline float EaseOutInSine(float t, float b, float c, float d) {
    return outIn<EaseOutSine, EaseInSine>(t, b, c, d);
}

// --- expo: the 0.001 terms pull the curve's ends onto b and b + c where 2^-10 misses them ---
inline float EaseInExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    return c * std::exp2(10 * (t / d - 1)) + b - c * 0.001f;
}
inline float EaseOutExpo(float t, float b, float c, float d) {
    if (t == d) return b + c;
    return c * 1.001f * (-std::exp2(-10 * t / d) + 1) + b;
}
inline float EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::exp2(10 * (t - 1)) + b - c * 0.0005f;
    return c / 2 * 1.0005f * (-std::exp2(-10 * (t - 1)) + 2) + b;
}
inline float EaseOutInExpo(float t, float b, float c, float d) {
    return outIn<EaseOutExpo, EaseInExpo>(t, b, c, d);
}

// --- circ ---
inline float EaseInCirc(float t, float b, float c, float d) {
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
inline float EaseOutCirc(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
inline float EaseInOutCirc(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
inline float EaseOutInCirc(float t, float b, float c, float d) {
    return outIn<EaseOutCirc, EaseInCirc>(t, b, c, d);
}

// --- elastic: amplitude c, period 0.3 d (0.45 d in and out), phase a quarter period ---
inline float EaseInElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4;
    t -= 1;
    return -(c * std::exp2(10 * t) * std::sin((t * d - s) * kTwoPi / p)) + b;
}
inline float EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4;
    return c * std::exp2(-10 * t) * std::sin((t * d - s) * kTwoPi / p) + c + b;
}
inline float EaseInOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    const float p = d * (0.3f * 1.5f);
    const float s = p / 4;
    if (t < 1) {
        t -= 1;
        return -0.5f * (c * std::exp2(10 * t) * std::sin((t * d - s) * kTwoPi / p)) + b;
    }
    t -= 1;
    return c * std::exp2(-10 * t) * std::sin((t * d - s) * kTwoPi / p) * 0.5f + c + b;
}
inline float EaseOutInElastic(float t, float b, float c, float d) {
    return outIn<EaseOutElastic, EaseInElastic>(t, b, c, d);
}

// --- back ---
inline float EaseInBack(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * ((kBack + 1) * t - kBack) + b;
}
inline float EaseOutBack(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * ((kBack + 1) * t + kBack) + 1) + b;
}
inline float EaseInOutBack(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((kBackInOut + 1) * t - kBackInOut)) + b;
    t -= 2;
    return c / 2 * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2) + b;
}
inline float EaseOutInBack(float t, float b, float c, float d) {
    return outIn<EaseOutBack, EaseInBack>(t, b, c, d);
}

// --- bounce: four parabolas, each touching b + c at its ends ---
inline float EaseOutBounce(float t, float b, float c, float d) {
    t /= d;
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
inline float EaseInBounce(float t, float b, float c, float d) {
    return c - EaseOutBounce(d - t, 0, c, d) + b;
}
inline float EaseInOutBounce(float t, float b, float c, float d) {
    if (t < d / 2) return EaseInBounce(t * 2, 0, c, d) * 0.5f + b;
    return EaseOutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}
inline float EaseOutInBounce(float t, float b, float c, float d) {
    return outIn<EaseOutBounce, EaseInBounce>(t, b, c, d);
}

}  // namespace ir::curves
