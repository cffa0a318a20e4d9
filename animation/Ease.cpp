/*
 * Builds once, on the first call, the table that pairs each curve's text name with its number,
 * every name sitting at the index equal to that number.
 */
#include "animation/Ease.h"

namespace ir::anim {

const std::array<std::pair<const char*, int>, kEaseCurveCount>& enumNames(Ease) {
    static const std::array<std::pair<const char*, int>, kEaseCurveCount> names = [] {
        std::array<std::pair<const char*, int>, kEaseCurveCount> n{};
        n[0] = {"Linear", 0};
#define IR_ANIM_EASE_NAME(F, row, tweenRow)             \
    n[1 + 4 * (row)] = {"EaseIn" #F, 1 + 4 * (row)};    \
    n[2 + 4 * (row)] = {"EaseOut" #F, 2 + 4 * (row)};   \
    n[3 + 4 * (row)] = {"EaseInOut" #F, 3 + 4 * (row)}; \
    n[4 + 4 * (row)] = {"EaseOutIn" #F, 4 + 4 * (row)};
        // Row 2 fills slots 9 to 12; a skipped row would leave four null names.
        IR_EASE_FAMILIES(IR_ANIM_EASE_NAME)
#undef IR_ANIM_EASE_NAME
        return n;
    }();
    return names;
}

}  // namespace ir::anim
