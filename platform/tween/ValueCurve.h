#pragma once
// A keyed value curve: keys of (time, value, in-tangent, out-tangent), evaluated by cubic Hermite
// interpolation between neighbouring keys. Tangents are slopes (value per unit of time). Before
// the first key the curve holds the first value, after the last the last one; a curve without
// keys is 0 everywhere. Keys are kept sorted by time; two keys at the same time make a step.
#include <vector>

namespace ir {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class ValueCurve {
  public:
    ValueCurve() = default;
    explicit ValueCurve(std::vector<CurveKey> keys);

    void addKey(CurveKey key);
    const std::vector<CurveKey>& keys() const { return keys_; }

    float evaluate(float time) const;

  private:
    std::vector<CurveKey> keys_;
};

}  // namespace ir
