#pragma once
// Easing curves: map progress t in [0, 1] to an eased fraction with ease(e, 0) = 0 and
// ease(e, 1) = 1. back, elastic and spring leave [0, 1] on the way (overshoot is their point).
// Scene files name a curve by its enumerator ("easeOutBack").
#include <array>
#include <cstdint>
#include <utility>

namespace ir {

// One family a line.
// clang-format off
enum class Ease : std::uint8_t {
    linear,
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
    easeInBounce, easeOutBounce, easeInOutBounce,
    spring,
};
// clang-format on

inline constexpr int kEaseCount = static_cast<int>(Ease::spring) + 1;

// t outside [0, 1] is clamped; an unknown value eases linearly.
float ease(Ease e, float t);

// The names scene files use, one per curve (FieldCodec reads them through this).
const std::array<std::pair<const char*, int>, kEaseCount>& enumNames(Ease);
const char* easeName(Ease e);

}  // namespace ir
