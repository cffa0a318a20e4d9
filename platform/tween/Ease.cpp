#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ir {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Where the tween facility parts from the shared curves on purpose, as ease-ins on the unit
// square (in-out runs them over each half):
// - expo: its ends are exact (the shared curve keeps the published 0.001 end correction, which
//   leaves its in curve at 0.999);
// - back and elastic in-out: the same overshoot and period in each half as the in curve, where
//   the animator's widen them (1.525 times the overshoot, 1.5 times the period).
float expoIn(float t) {
    // 2^(10t - 10) is 2^-10 at t = 0, not 0: the start is pinned.
    return t <= 0 ? 0.0f : std::exp2(10 * t - 10);
}
float backIn(float t) {
    return curves::EaseInBack(t, 0, 1, 1);
}
float elasticIn(float t) {
    return curves::EaseInElastic(t, 0, 1, 1);
}

template <float (*In)(float)>
float inOutOfHalves(float t) {
    return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

// 1 - (1 - t)^3 cos(3πt): overshoots by about 30% at a third, settles exactly at 1.
float springCurve(float t) {
    float r = 1 - t;
    return 1 - r * r * r * std::cos(3 * kPi * t);
}

using UnitCurve = float (*)(float);

template <float (*Curve)(float, float, float, float)>
float onUnitSquare(float t) {
    return Curve(t, 0, 1, 1);
}

float linearCurve(float t) {
    return t;
}

constexpr std::array<UnitCurve, kEaseCount> kCurves = [] {
    std::array<UnitCurve, kEaseCount> c{};
    c[0] = linearCurve;
#define IR_TWEEN_EASE_SHARED(F, row, tweenRow)                \
    c[1 + 3 * (tweenRow)] = onUnitSquare<curves::EaseIn##F>;  \
    c[2 + 3 * (tweenRow)] = onUnitSquare<curves::EaseOut##F>; \
    c[3 + 3 * (tweenRow)] = onUnitSquare<curves::EaseInOut##F>;
    IR_EASE_FAMILIES(IR_TWEEN_EASE_SHARED)
#undef IR_TWEEN_EASE_SHARED
    c[static_cast<int>(Ease::easeInExpo)] = expoIn;
    c[static_cast<int>(Ease::easeOutExpo)] = [](float t) { return 1 - expoIn(1 - t); };
    c[static_cast<int>(Ease::easeInOutExpo)] = inOutOfHalves<expoIn>;
    c[static_cast<int>(Ease::easeInOutBack)] = inOutOfHalves<backIn>;
    c[static_cast<int>(Ease::easeInOutElastic)] = inOutOfHalves<elasticIn>;
    c[static_cast<int>(Ease::spring)] = springCurve;
    return c;
}();

}  // namespace

float ease(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const auto i = static_cast<std::size_t>(e);
    return i < kCurves.size() ? kCurves[i](t) : t;
}

const std::array<std::pair<const char*, int>, kEaseCount>& enumNames(Ease) {
    static const std::array<std::pair<const char*, int>, kEaseCount> names = [] {
        std::array<std::pair<const char*, int>, kEaseCount> n{};
        n[0] = {"linear", 0};
#define IR_TWEEN_EASE_NAME(F, row, tweenRow)                    \
    n[1 + 3 * (tweenRow)] = {"easeIn" #F, 1 + 3 * (tweenRow)};  \
    n[2 + 3 * (tweenRow)] = {"easeOut" #F, 2 + 3 * (tweenRow)}; \
    n[3 + 3 * (tweenRow)] = {"easeInOut" #F, 3 + 3 * (tweenRow)};
        IR_EASE_FAMILIES(IR_TWEEN_EASE_NAME)
#undef IR_TWEEN_EASE_NAME
        n[kEaseCount - 1] = {"spring", kEaseCount - 1};
        return n;
    }();
    return names;
}

const char* easeName(Ease e) {
    int i = static_cast<int>(e);
    return i >= 0 && i < kEaseCount ? enumNames(e)[i].first : "?";
}

}  // namespace ir
