#include <gtest/gtest.h>

#include "animation/Animate.h"
#include "animation/Interpolations.h"
#include "platform/tween/ValueCurve.h"

namespace ir::anim {
namespace {

TEST(Interpolations, EaseOutQuart) {
    struct Case {
        float start, distance, elapsed, duration, expected;
    };
    const Case cases[] = {
        {10, 5, 3, 2, 15},                      // past the duration: exactly the end
        {10, 5, 0, 2, 10},                      // at the start
        {10, 5, 2, 2, 15},                      // at the end
        {10, 5, 1, 2, 10 + 5 * (1 - 0.0625f)},  // halfway: 1 - (1/2)^4 of the way
        {-4, -8, 0.5f, 2, -4 - 8 * (1 - 0.31640625f)},
        {10, 5, 0, 0, 15},  // no duration: the end at once, no 0/0
        {10, 5, 1, -1, 15},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Interpolations::EaseOutQuart(c.start, c.distance, c.elapsed, c.duration),
                        c.expected)
            << c.elapsed << " of " << c.duration;
}

TEST(Interpolations, EaseOutCurveHasTwoHermiteKeysThatEaseOut) {
    const ValueCurve curve = Interpolations::EaseOutCurve(1, 2, 3, 10);
    ASSERT_EQ(curve.keys().size(), 2u);
    const CurveKey& a = curve.keys()[0];
    const CurveKey& b = curve.keys()[1];
    EXPECT_FLOAT_EQ(a.time, 1);
    EXPECT_FLOAT_EQ(a.value, 2);
    EXPECT_FLOAT_EQ(a.inTangent, 0);
    EXPECT_FLOAT_EQ(a.outTangent, (10 - 2) / ((3 - 1) * 0.5f));
    EXPECT_FLOAT_EQ(b.time, 3);
    EXPECT_FLOAT_EQ(b.value, 10);
    EXPECT_FLOAT_EQ(b.inTangent, 0);
    EXPECT_FLOAT_EQ(b.outTangent, 0);
    EXPECT_FLOAT_EQ(curve.evaluate(1), 2);
    EXPECT_FLOAT_EQ(curve.evaluate(3), 10);
    // Hermite at s = 1/2: v0/2 + v1/2 + (slope x span)/8 = three quarters of the way.
    EXPECT_FLOAT_EQ(curve.evaluate(2), 2 + 0.75f * 8);
    // Held outside the keys.
    EXPECT_FLOAT_EQ(curve.evaluate(-5), 2);
    EXPECT_FLOAT_EQ(curve.evaluate(9), 10);
    // Rising all the way, fastest at the start.
    float last = curve.evaluate(1);
    float lastStep = 1e9f;
    for (int i = 1; i <= 20; ++i) {
        const float v = curve.evaluate(1 + 0.1f * static_cast<float>(i));
        EXPECT_GT(v, last);
        EXPECT_LT(v - last, lastStep + 1e-5f);
        lastStep = v - last;
        last = v;
    }
}

TEST(Interpolations, ValueCurveWithoutKeysOrWithOneKey) {
    EXPECT_EQ(ValueCurve().evaluate(3), 0);
    ValueCurve one;
    one.addKey({2, 7, 0, 0});
    EXPECT_EQ(one.evaluate(0), 7);
    EXPECT_EQ(one.evaluate(5), 7);
    // Keys added out of order are kept sorted.
    one.addKey({0, 1, 0, 0});
    EXPECT_EQ(one.keys().front().time, 0);
    EXPECT_FLOAT_EQ(one.evaluate(1), 4);  // no tangents: smoothstep, symmetric at the middle
}

TEST(Interpolations, SinerpAndCoserpClampTheirFraction) {
    struct Case {
        bool sine;
        float start, end, value, expected;
    };
    const Case cases[] = {
        {true, 0, 10, 1, 10},        {true, 0, 10, 3, 0},  // sin(3 pi / 2) = -1, clamped to 0
        {true, 0, 10, 0, 0},         {true, 0, 10, 1.0f / 3, 5},  // sin(pi / 6) = 1/2
        {false, 0, 10, 0, 0},        {false, 0, 10, 1, 10},
        {false, 0, 10, 2.0f / 3, 5},  // 1 - cos(pi / 3) = 1/2
        {false, 2, -2, 1, -2},
    };
    for (const Case& c : cases) {
        const float v = c.sine ? Animate::Interpolations::Sinerp(c.start, c.end, c.value)
                               : Animate::Interpolations::Coserp(c.start, c.end, c.value);
        EXPECT_NEAR(v, c.expected, 1e-5) << (c.sine ? "Sinerp " : "Coserp ") << c.value;
    }
}

}  // namespace
}  // namespace ir::anim
