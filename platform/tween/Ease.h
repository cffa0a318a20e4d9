#pragma once
// Easing curves: map progress t in [0, 1] to an eased fraction with ease(e, 0) = 0 and
// ease(e, 1) = 1. back, elastic and spring leave [0, 1] on the way (overshoot is their point).
// Scene files name a curve by its enumerator ("easeOutBack").
#include <array>
#include <cstdint>
#include <utility>

#include "platform/tween/EaseEquations.h"

namespace ir {

// linear, three variants a family in the tween rows of IR_EASE_FAMILIES, then spring.
enum class Ease : std::uint8_t {
    linear = 0,
#define IR_TWEEN_EASE_ENUM(F, row, tweenRow) \
    easeIn##F = 1 + 3 * (tweenRow), easeOut##F, easeInOut##F,
    IR_EASE_FAMILIES(IR_TWEEN_EASE_ENUM)
#undef IR_TWEEN_EASE_ENUM
        spring = 31,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::spring) + 1;

// t outside [0, 1] is clamped; an unknown value eases linearly.
float ease(Ease e, float t);

// The names scene files use, one per curve (FieldCodec reads them through this).
const std::array<std::pair<const char*, int>, kEaseCount>& enumNames(Ease);
const char* easeName(Ease e);

}  // namespace ir
