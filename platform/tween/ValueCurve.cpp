/*
 * Keeps keys ordered by time and blends between the two around the asked time with cubic Hermite
 * polynomials. Both the constructor and addKey maintain that order, which evaluate's binary
 * searches rely on.
 */
#include "platform/tween/ValueCurve.h"

#include <algorithm>

namespace ir {

ValueCurve::ValueCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void ValueCurve::addKey(CurveKey key) {
    // A key added at an existing time goes after the others there, just as the stable sort leaves
    // them.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    keys_.insert(at, key);
}

float ValueCurve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    // Negated so that a NaN time also returns here instead of reaching the search.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& k1 = *next;
    const CurveKey& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    if (span <= 0) return k1.value;
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite basis; tangents are slopes, so they scale with the segment's length.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Keys (0, 0) and (2, 4) with zero tangents give 2 at time 1: s is 0.5, so h00 and h01 are
    // both 0.5.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace ir
