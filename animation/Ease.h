#pragma once
// The keyframe animator's easing curves, numbered as callers and data store them (0 to 40:
// Linear, then four variants a family in the order IR_EASE_FAMILIES lists them). Evaluated by
// Equations (Equations.h).
#include <array>
#include <cstdint>
#include <utility>

#include "platform/tween/EaseEquations.h"

namespace ir::anim {

enum class Ease : std::int32_t {
    Linear = 0,
#define IR_ANIM_EASE_ENUM(F, row, tweenRow) \
    EaseIn##F = 1 + 4 * (row), EaseOut##F, EaseInOut##F, EaseOutIn##F,
    IR_EASE_FAMILIES(IR_ANIM_EASE_ENUM)
#undef IR_ANIM_EASE_ENUM
};

inline constexpr int kEaseCurveCount = 41;

// Scene files name a curve by its enumerator ("EaseOutBack") or its number.
const std::array<std::pair<const char*, int>, kEaseCurveCount>& enumNames(Ease);

}  // namespace ir::anim
