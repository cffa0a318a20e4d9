/*
 * Picks a curve by number and evaluates it, through a function table for vectors and bound
 * functions or a switch for single floats. Both expand the same family list, so they cover the
 * same curves.
 */
#include "animation/Equations.h"

namespace ir::anim {

EaseFloat Equations::Function(Ease ease) {
    // Filled by position: families listed out of row order would give a number another curve's
    // function.
    static constexpr EaseFloat kTable[kEaseCurveCount] = {EaseNone,
#define IR_ANIM_EASE_ROW(F, row, tweenRow) EaseIn##F, EaseOut##F, EaseInOut##F, EaseOutIn##F,
                                                          IR_EASE_FAMILIES(IR_ANIM_EASE_ROW)
#undef IR_ANIM_EASE_ROW
    };
    // A negative number wraps to a huge unsigned one (-1 becomes 4294967295), so one comparison
    // rejects both ends.
    const auto i = static_cast<std::uint32_t>(ease);
    return i < kEaseCurveCount ? kTable[i] : nullptr;
}

// A switch rather than the table, so the compiler can inline each curve into its case.
float Equations::ChangeFloat(float t, float b, float c, float d, Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return EaseNone(t, b, c, d);
#define IR_ANIM_EASE_CASES(F, row, tweenRow) \
    case Ease::EaseIn##F:                    \
        return EaseIn##F(t, b, c, d);        \
    case Ease::EaseOut##F:                   \
        return EaseOut##F(t, b, c, d);       \
    case Ease::EaseInOut##F:                 \
        return EaseInOut##F(t, b, c, d);     \
    case Ease::EaseOutIn##F:                 \
        return EaseOutIn##F(t, b, c, d);
            IR_EASE_FAMILIES(IR_ANIM_EASE_CASES)
#undef IR_ANIM_EASE_CASES
    }
    return 0.0f;
}

Vec3 Equations::ChangeVector(float t, Vec3 b, Vec3 c, float d, Ease ease) {
    const EaseFloat f = Function(ease);
    if (!f) return Vec3(0);
    // Here c is the total change per component, not the end value.
    return {f(t, b.x, c.x, d), f(t, b.y, c.y, d), f(t, b.z, c.z, d)};
}

}  // namespace ir::anim
