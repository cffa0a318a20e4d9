#pragma once
// The keyframe animator's easing curves, numbered as callers and data store them (0 to 40:
// family by row, variant by column). Evaluated by Equations (Equations.h).
#include <array>
#include <cstdint>
#include <utility>

namespace ir::anim {

// clang-format off
enum class Ease : std::int32_t {
    Linear = 0,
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

inline constexpr int kEaseCurveCount = 41;

// Scene files name a curve by its enumerator ("EaseOutBack") or its number.
const std::array<std::pair<const char*, int>, kEaseCurveCount>& enumNames(Ease);

}  // namespace ir::anim
