#include "animation/Equations.h"

#include <cmath>

namespace ir::anim {

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;  // kBack * 1.525

// The out curve over the first half, then the in curve over the second, each at half the change.
template <float (*Out)(float, float, float, float), float (*In)(float, float, float, float)>
inline float outIn(float t, float b, float c, float d) {
    if (t < d / 2) return Out(t * 2, b, c / 2, d);
    return In(t * 2 - d, b + c / 2, c / 2, d);
}
}  // namespace

float Equations::EaseNone(float t, float b, float c, float d) {
    return c * t / d + b;
}

// --- quad ---
float Equations::EaseInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
float Equations::EaseOutQuad(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
float Equations::EaseInOutQuad(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
float Equations::EaseOutInQuad(float t, float b, float c, float d) {
    return outIn<EaseOutQuad, EaseInQuad>(t, b, c, d);
}

// --- cubic ---
float Equations::EaseInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
float Equations::EaseOutCubic(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
float Equations::EaseInOutCubic(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
float Equations::EaseOutInCubic(float t, float b, float c, float d) {
    return outIn<EaseOutCubic, EaseInCubic>(t, b, c, d);
}

// --- quart ---
float Equations::EaseInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
float Equations::EaseOutQuart(float t, float b, float c, float d) {
    t = t / d - 1;
    return -c * (t * t * t * t - 1) + b;
}
float Equations::EaseInOutQuart(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}
float Equations::EaseOutInQuart(float t, float b, float c, float d) {
    return outIn<EaseOutQuart, EaseInQuart>(t, b, c, d);
}

// --- quint ---
float Equations::EaseInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
float Equations::EaseOutQuint(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
float Equations::EaseInOutQuint(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
float Equations::EaseOutInQuint(float t, float b, float c, float d) {
    return outIn<EaseOutQuint, EaseInQuint>(t, b, c, d);
}

// --- sine ---
float Equations::EaseInSine(float t, float b, float c, float d) {
    return -c * std::cos(t / d * kHalfPi) + c + b;
}
float Equations::EaseOutSine(float t, float b, float c, float d) {
    return c * std::sin(t / d * kHalfPi) + b;
}
float Equations::EaseInOutSine(float t, float b, float c, float d) {
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}
float Equations::EaseOutInSine(float t, float b, float c, float d) {
    return outIn<EaseOutSine, EaseInSine>(t, b, c, d);
}

// --- expo: the 0.001 terms pull the curve's ends onto b and b + c where 2^-10 misses them ---
float Equations::EaseInExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    return c * std::exp2(10 * (t / d - 1)) + b - c * 0.001f;
}
float Equations::EaseOutExpo(float t, float b, float c, float d) {
    if (t == d) return b + c;
    return c * 1.001f * (-std::exp2(-10 * t / d) + 1) + b;
}
float Equations::EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    t /= d / 2;
    if (t < 1) return c / 2 * std::exp2(10 * (t - 1)) + b - c * 0.0005f;
    return c / 2 * 1.0005f * (-std::exp2(-10 * (t - 1)) + 2) + b;
}
float Equations::EaseOutInExpo(float t, float b, float c, float d) {
    return outIn<EaseOutExpo, EaseInExpo>(t, b, c, d);
}

// --- circ ---
float Equations::EaseInCirc(float t, float b, float c, float d) {
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float Equations::EaseOutCirc(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
float Equations::EaseInOutCirc(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
float Equations::EaseOutInCirc(float t, float b, float c, float d) {
    return outIn<EaseOutCirc, EaseInCirc>(t, b, c, d);
}

// --- elastic: amplitude c, period 0.3 d (0.45 d in and out), phase a quarter period ---
float Equations::EaseInElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4;
    t -= 1;
    return -(c * std::exp2(10 * t) * std::sin((t * d - s) * kTwoPi / p)) + b;
}
float Equations::EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4;
    return c * std::exp2(-10 * t) * std::sin((t * d - s) * kTwoPi / p) + c + b;
}
float Equations::EaseInOutElastic(float t, float b, float c, float d) {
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
float Equations::EaseOutInElastic(float t, float b, float c, float d) {
    return outIn<EaseOutElastic, EaseInElastic>(t, b, c, d);
}

// --- back ---
float Equations::EaseInBack(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * ((kBack + 1) * t - kBack) + b;
}
float Equations::EaseOutBack(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * ((kBack + 1) * t + kBack) + 1) + b;
}
float Equations::EaseInOutBack(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((kBackInOut + 1) * t - kBackInOut)) + b;
    t -= 2;
    return c / 2 * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2) + b;
}
float Equations::EaseOutInBack(float t, float b, float c, float d) {
    return outIn<EaseOutBack, EaseInBack>(t, b, c, d);
}

// --- bounce: four parabolas, each touching b + c at its ends ---
float Equations::EaseOutBounce(float t, float b, float c, float d) {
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
float Equations::EaseInBounce(float t, float b, float c, float d) {
    return c - EaseOutBounce(d - t, 0, c, d) + b;
}
float Equations::EaseInOutBounce(float t, float b, float c, float d) {
    if (t < d / 2) return EaseInBounce(t * 2, 0, c, d) * 0.5f + b;
    return EaseOutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}
float Equations::EaseOutInBounce(float t, float b, float c, float d) {
    return outIn<EaseOutBounce, EaseInBounce>(t, b, c, d);
}

// --- dispatch ---

EaseFloat Equations::Function(Ease ease) {
    // clang-format off
    static constexpr EaseFloat kTable[kEaseCurveCount] = {
        EaseNone,
        EaseInQuad,    EaseOutQuad,    EaseInOutQuad,    EaseOutInQuad,
        EaseInCubic,   EaseOutCubic,   EaseInOutCubic,   EaseOutInCubic,
        EaseInQuart,   EaseOutQuart,   EaseInOutQuart,   EaseOutInQuart,
        EaseInQuint,   EaseOutQuint,   EaseInOutQuint,   EaseOutInQuint,
        EaseInSine,    EaseOutSine,    EaseInOutSine,    EaseOutInSine,
        EaseInExpo,    EaseOutExpo,    EaseInOutExpo,    EaseOutInExpo,
        EaseInCirc,    EaseOutCirc,    EaseInOutCirc,    EaseOutInCirc,
        EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseOutInElastic,
        EaseInBack,    EaseOutBack,    EaseInOutBack,    EaseOutInBack,
        EaseInBounce,  EaseOutBounce,  EaseInOutBounce,  EaseOutInBounce,
    };
    // clang-format on
    const auto i = static_cast<std::uint32_t>(ease);
    return i < kEaseCurveCount ? kTable[i] : nullptr;
}

// A switch rather than the table, so the compiler can inline each curve into its case.
float Equations::ChangeFloat(float t, float b, float c, float d, Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return EaseNone(t, b, c, d);
        case Ease::EaseInQuad:
            return EaseInQuad(t, b, c, d);
        case Ease::EaseOutQuad:
            return EaseOutQuad(t, b, c, d);
        case Ease::EaseInOutQuad:
            return EaseInOutQuad(t, b, c, d);
        case Ease::EaseOutInQuad:
            return EaseOutInQuad(t, b, c, d);
        case Ease::EaseInCubic:
            return EaseInCubic(t, b, c, d);
        case Ease::EaseOutCubic:
            return EaseOutCubic(t, b, c, d);
        case Ease::EaseInOutCubic:
            return EaseInOutCubic(t, b, c, d);
        case Ease::EaseOutInCubic:
            return EaseOutInCubic(t, b, c, d);
        case Ease::EaseInQuart:
            return EaseInQuart(t, b, c, d);
        case Ease::EaseOutQuart:
            return EaseOutQuart(t, b, c, d);
        case Ease::EaseInOutQuart:
            return EaseInOutQuart(t, b, c, d);
        case Ease::EaseOutInQuart:
            return EaseOutInQuart(t, b, c, d);
        case Ease::EaseInQuint:
            return EaseInQuint(t, b, c, d);
        case Ease::EaseOutQuint:
            return EaseOutQuint(t, b, c, d);
        case Ease::EaseInOutQuint:
            return EaseInOutQuint(t, b, c, d);
        case Ease::EaseOutInQuint:
            return EaseOutInQuint(t, b, c, d);
        case Ease::EaseInSine:
            return EaseInSine(t, b, c, d);
        case Ease::EaseOutSine:
            return EaseOutSine(t, b, c, d);
        case Ease::EaseInOutSine:
            return EaseInOutSine(t, b, c, d);
        case Ease::EaseOutInSine:
            return EaseOutInSine(t, b, c, d);
        case Ease::EaseInExpo:
            return EaseInExpo(t, b, c, d);
        case Ease::EaseOutExpo:
            return EaseOutExpo(t, b, c, d);
        case Ease::EaseInOutExpo:
            return EaseInOutExpo(t, b, c, d);
        case Ease::EaseOutInExpo:
            return EaseOutInExpo(t, b, c, d);
        case Ease::EaseInCirc:
            return EaseInCirc(t, b, c, d);
        case Ease::EaseOutCirc:
            return EaseOutCirc(t, b, c, d);
        case Ease::EaseInOutCirc:
            return EaseInOutCirc(t, b, c, d);
        case Ease::EaseOutInCirc:
            return EaseOutInCirc(t, b, c, d);
        case Ease::EaseInElastic:
            return EaseInElastic(t, b, c, d);
        case Ease::EaseOutElastic:
            return EaseOutElastic(t, b, c, d);
        case Ease::EaseInOutElastic:
            return EaseInOutElastic(t, b, c, d);
        case Ease::EaseOutInElastic:
            return EaseOutInElastic(t, b, c, d);
        case Ease::EaseInBack:
            return EaseInBack(t, b, c, d);
        case Ease::EaseOutBack:
            return EaseOutBack(t, b, c, d);
        case Ease::EaseInOutBack:
            return EaseInOutBack(t, b, c, d);
        case Ease::EaseOutInBack:
            return EaseOutInBack(t, b, c, d);
        case Ease::EaseInBounce:
            return EaseInBounce(t, b, c, d);
        case Ease::EaseOutBounce:
            return EaseOutBounce(t, b, c, d);
        case Ease::EaseInOutBounce:
            return EaseInOutBounce(t, b, c, d);
        case Ease::EaseOutInBounce:
            return EaseOutInBounce(t, b, c, d);
    }
    return 0.0f;
}

Vec3 Equations::ChangeVector(float t, Vec3 b, Vec3 c, float d, Ease ease) {
    const EaseFloat f = Function(ease);
    if (!f) return Vec3(0);
    return {f(t, b.x, c.x, d), f(t, b.y, c.y, d), f(t, b.z, c.z, d)};
}

}  // namespace ir::anim
