#include "animation/Interpolations.h"

namespace ir::anim {

float Interpolations::EaseOutQuart(float start, float distance, float elapsedTime, float duration) {
    if (!(duration > 0)) return start + distance;
    const float u = elapsedTime > duration ? 0.0f : elapsedTime / duration - 1;
    return start - (u * u * u * u - 1) * distance;
}

ValueCurve Interpolations::EaseOutCurve(float timeStart, float valueStart, float timeEnd,
                                        float valueEnd) {
    // Leaving at twice the average slope and arriving flat gives the ease-out shape.
    const float span = timeEnd - timeStart;
    const float slope = span != 0 ? (valueEnd - valueStart) / (span * 0.5f) : 0.0f;
    return ValueCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, 0, 0}});
}

}  // namespace ir::anim
