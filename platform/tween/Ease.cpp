#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ir {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each family is written once as its ease-in; ease-out mirrors it through the centre and
// ease-in-out runs the ease-in over each half.
enum class Family : std::uint8_t {
    Quad,
    Cubic,
    Quart,
    Quint,
    Sine,
    Expo,
    Circ,
    Back,
    Elastic,
    Bounce
};

float bounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float easeIn(Family f, float t) {
    switch (f) {
        case Family::Quad:
            return t * t;
        case Family::Cubic:
            return t * t * t;
        case Family::Quart:
            return t * t * t * t;
        case Family::Quint:
            return t * t * t * t * t;
        case Family::Sine:
            return 1 - std::cos(t * kPi / 2);
        // 2^(10t - 10) is 2^-10 at t = 0, not 0: the start is pinned.
        case Family::Expo:
            return t <= 0 ? 0.0f : std::exp2(10 * t - 10);
        case Family::Circ:
            return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
        case Family::Back: {
            constexpr float s = 1.70158f;  // about 10% undershoot
            return t * t * ((s + 1) * t - s);
        }
        case Family::Elastic:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case Family::Bounce:
            return 1 - bounceOut(1 - t);
    }
    return t;
}

// 1 - (1 - t)^3 cos(3πt): overshoots by about 30% at a third, settles exactly at 1.
float springCurve(float t) {
    float r = 1 - t;
    return 1 - r * r * r * std::cos(3 * kPi * t);
}

}  // namespace

float ease(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (e == Ease::linear) return t;
    if (e == Ease::spring) return springCurve(t);
    int index = static_cast<int>(e) - 1;
    if (index < 0 || index >= static_cast<int>(Ease::spring) - 1) return t;
    auto family = static_cast<Family>(index / 3);
    switch (index % 3) {
        case 0:
            return easeIn(family, t);
        case 1:
            return 1 - easeIn(family, 1 - t);
        default:
            return t < 0.5f ? easeIn(family, 2 * t) / 2 : 1 - easeIn(family, 2 - 2 * t) / 2;
    }
}

const std::array<std::pair<const char*, int>, kEaseCount>& enumNames(Ease) {
    // clang-format off
    static const std::array<std::pair<const char*, int>, kEaseCount> names = {{
        {"linear", 0},
        {"easeInQuad", 1}, {"easeOutQuad", 2}, {"easeInOutQuad", 3},
        {"easeInCubic", 4}, {"easeOutCubic", 5}, {"easeInOutCubic", 6},
        {"easeInQuart", 7}, {"easeOutQuart", 8}, {"easeInOutQuart", 9},
        {"easeInQuint", 10}, {"easeOutQuint", 11}, {"easeInOutQuint", 12},
        {"easeInSine", 13}, {"easeOutSine", 14}, {"easeInOutSine", 15},
        {"easeInExpo", 16}, {"easeOutExpo", 17}, {"easeInOutExpo", 18},
        {"easeInCirc", 19}, {"easeOutCirc", 20}, {"easeInOutCirc", 21},
        {"easeInBack", 22}, {"easeOutBack", 23}, {"easeInOutBack", 24},
        {"easeInElastic", 25}, {"easeOutElastic", 26}, {"easeInOutElastic", 27},
        {"easeInBounce", 28}, {"easeOutBounce", 29}, {"easeInOutBounce", 30},
        {"spring", 31},
    }};
    // clang-format on
    return names;
}

const char* easeName(Ease e) {
    int i = static_cast<int>(e);
    return i >= 0 && i < kEaseCount ? enumNames(e)[i].first : "?";
}

}  // namespace ir
