/*
 * Checks the animator's easing functions against reference shapes written separately in double
 * precision. A table ties each enum member to its function, its name and its shape, and most tests
 * loop over that table and over two frames of start, change and duration. The broad comparison is
 * backed by narrower tests: hand-worked halfway values, exact end values, joins between curve
 * segments, overshoot, and what the dispatchers return for numbers outside the enum. The table's
 * order is itself tested, since names are looked up by enum value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/Animate.h"
#include "animation/Equations.h"

namespace ir::anim {
namespace {

// Reference shapes on the unit square (p = t / d, result = fraction of the change), in double
// precision and built another way than the code under test: out curves as mirrors of the in
// curves, in-out and out-in as halves of them.
using Shape = double (*)(double);

double inQuad(double p) {
    return p * p;
}
double inCubic(double p) {
    return p * p * p;
}
double inQuart(double p) {
    return p * p * p * p;
}
double inQuint(double p) {
    return p * p * p * p * p;
}
// A quarter of a cosine wave, flat at p = 0 and steepest at p = 1.
double inSine(double p) {
    return 1 - std::cos(p * M_PI / 2);
}
// A quarter circle. p must not exceed 1, or the square root is taken of a negative number and the
// result is NaN.
double inCirc(double p) {
    return 1 - std::sqrt(1 - p * p);
}
// The factors differ by exactly 1, so the curve still ends at 1. The bracket is negative until p
// reaches 1.70158 / 2.70158, about 0.63, and up to there the curve runs below its start.
double inBack(double p) {
    return p * p * (2.70158 * p - 1.70158);
}
// The same form with the overshoot factor about 1.525 times larger. Only the in-out back curve
// uses it, where each half is scaled down by two; EaseOutInBack keeps the narrower inBack.
double inBackWide(double p) {
    return p * p * (3.5949094 * p - 2.5949094);
}
// Picks the parabola for the segment holding p and measures p from that parabola's centre. At p =
// 0.5 the second one applies: x = 0.5 - 1.5 / 2.75, so 7.5625 * x * x is 0.015625 and the result
// is 0.765625.
double outBounce(double p) {
    // Four parabolas of height 1 - offset, centred between the segment bounds.
    const double bounds[4] = {1 / 2.75, 2 / 2.75, 2.5 / 2.75, 1.0};
    // Each later centre is the midpoint of its segment. The first is 0, so only the right half of
    // that parabola is used.
    const double centres[4] = {0, 1.5 / 2.75, 2.25 / 2.75, 2.625 / 2.75};
    // These lift each parabola to reach 1 at its bounds. 7.5625 is 2.75 squared, so in the second
    // segment the half width 0.5 / 2.75 contributes 0.25, and 0.25 + 0.75 = 1.
    const double offsets[4] = {0, 0.75, 0.9375, 0.984375};
    // The i == 3 test lets p = 1 use the last parabola, as p < 1.0 is false there.
    for (int i = 0; i < 4; ++i)
        if (p < bounds[i] || i == 3) {
            const double x = p - centres[i];
            return 7.5625 * x * x + offsets[i];
        }
    return 1;
}
// The out bounce turned about the centre of the square, so p = 0.5 gives 1 - 0.765625 = 0.234375.
double inBounce(double p) {
    return 1 - outBounce(1 - p);
}
// The start is a special case because the formula gives 1/1024 - 0.001 there, slightly below zero.
// The end is not corrected: p = 1 gives 0.999, and the end-value tests expect that.
double inExpo(double p) {
    return p == 0 ? 0 : std::pow(2.0, 10 * (p - 1)) - 0.001;
}
// Not the mirror of inExpo: it scales by 1.001 where inExpo subtracts 0.001. At p = 1 the formula
// would give about 1.00002, hence the exact case.
double outExpo(double p) {
    return p == 1 ? 1 : 1.001 * (1 - std::pow(2.0, -10 * p));
}
// The halves are corrected differently, by an offset in the first and a factor in the second, so
// they do not quite meet. Approaching the middle gives 0.4995, while the middle itself belongs to
// the second half and gives 0.50025.
double inOutExpo(double p) {
    if (p == 0) return 0;
    if (p == 1) return 1;
    const double u = 2 * p;
    if (u < 1) return 0.5 * std::pow(2.0, 10 * (u - 1)) - 0.0005;
    return 0.5 * 1.0005 * (2 - std::pow(2.0, -10 * (u - 1)));
}
// The quarter-period shift makes this -1 at u = 0. The callers depend on that sign: the in curve
// negates it to reach 1 at its end, and the out curve adds 1 to it to begin at 0.
double elastic(double u, double period) {
    return std::sin((u - period / 4) * 2 * M_PI / period);
}
// p - 1 runs from -1 to 0, so the swing grows towards the end. The ends are returned as they are
// because the damped sine is not exactly 0 at p = 0.
double inElastic(double p) {
    if (p == 0 || p == 1) return p;
    return -std::pow(2.0, 10 * (p - 1)) * elastic(p - 1, 0.3);
}
// Here the swing is largest at the start and dies away around 1. At p = 1 a remainder of about
// 0.0005 would be left, so that end is returned exactly.
double outElastic(double p) {
    if (p == 0 || p == 1) return p;
    return std::pow(2.0, -10 * p) * elastic(p, 0.3) + 1;
}
// v runs from -1 to 1 with its zero in the middle, where both branches give 0.5: -0.5 * -1 on the
// left and 0.5 * -1 + 1 on the right. The period is 0.45 here, not 0.3.
double inOutElastic(double p) {
    if (p == 0 || p == 1) return p;
    const double v = 2 * p - 1;
    if (v < 0) return -0.5 * std::pow(2.0, 10 * v) * elastic(v, 0.45);
    return 0.5 * std::pow(2.0, -10 * v) * elastic(v, 0.45) + 1;
}

// The shape is a template argument, so mirror<inQuad> is itself a plain function that fits the
// Shape pointer and can be passed on to outIn.
template <Shape In>
double mirror(double p) {
    // Reverses both time and value. For inQuad at p = 0.25 this is 1 - 0.75 * 0.75 = 0.4375.
    return 1 - In(1 - p);
}
template <Shape In>
double inOut(double p) {
    return p < 0.5 ? In(2 * p) / 2 : 1 - In(2 - 2 * p) / 2;
}
// Takes two shapes because the out half need not mirror the in half, as with expo. The middle
// belongs to the in half, which starts from 0.5. For quad at p = 0.25 the out half gives 0.75 / 2
// = 0.375.
template <Shape Out, Shape In>
double outIn(double p) {
    return p < 0.5 ? Out(2 * p) / 2 : 0.5 + In(2 * p - 1) / 2;
}
double linear(double p) {
    return p;
}
// Equal to inOut<inBounce>, with the second half written directly in terms of outBounce.
double inOutBounce(double p) {
    return p < 0.5 ? inBounce(2 * p) / 2 : 0.5 + outBounce(2 * p - 1) / 2;
}

// One row of the table, joining the enum member to the function it should select, the name it
// should carry and the shape it should follow.
struct Curve {
    Ease ease;
    EaseFloat fn;
    const char* name;
    Shape shape;
};

// clang-format off
const std::vector<Curve>& curves() {
    using E = Equations;
    // Built on the first call and then shared by reference. Rows must stand in enum order, because
    // the first test compares each index with the enum value and with the enum's own name list.
    static const std::vector<Curve> all = {
        {Ease::Linear, E::EaseNone, "Linear", linear},
        {Ease::EaseInQuad, E::EaseInQuad, "EaseInQuad", inQuad},
        {Ease::EaseOutQuad, E::EaseOutQuad, "EaseOutQuad", mirror<inQuad>},
        {Ease::EaseInOutQuad, E::EaseInOutQuad, "EaseInOutQuad", inOut<inQuad>},
        {Ease::EaseOutInQuad, E::EaseOutInQuad, "EaseOutInQuad", outIn<mirror<inQuad>, inQuad>},
        {Ease::EaseInCubic, E::EaseInCubic, "EaseInCubic", inCubic},
        {Ease::EaseOutCubic, E::EaseOutCubic, "EaseOutCubic", mirror<inCubic>},
        {Ease::EaseInOutCubic, E::EaseInOutCubic, "EaseInOutCubic", inOut<inCubic>},
        {Ease::EaseOutInCubic, E::EaseOutInCubic, "EaseOutInCubic", outIn<mirror<inCubic>, inCubic>},
        {Ease::EaseInQuart, E::EaseInQuart, "EaseInQuart", inQuart},
        {Ease::EaseOutQuart, E::EaseOutQuart, "EaseOutQuart", mirror<inQuart>},
        {Ease::EaseInOutQuart, E::EaseInOutQuart, "EaseInOutQuart", inOut<inQuart>},
        {Ease::EaseOutInQuart, E::EaseOutInQuart, "EaseOutInQuart", outIn<mirror<inQuart>, inQuart>},
        {Ease::EaseInQuint, E::EaseInQuint, "EaseInQuint", inQuint},
        {Ease::EaseOutQuint, E::EaseOutQuint, "EaseOutQuint", mirror<inQuint>},
        {Ease::EaseInOutQuint, E::EaseInOutQuint, "EaseInOutQuint", inOut<inQuint>},
        {Ease::EaseOutInQuint, E::EaseOutInQuint, "EaseOutInQuint", outIn<mirror<inQuint>, inQuint>},
        {Ease::EaseInSine, E::EaseInSine, "EaseInSine", inSine},
        {Ease::EaseOutSine, E::EaseOutSine, "EaseOutSine", mirror<inSine>},
        {Ease::EaseInOutSine, E::EaseInOutSine, "EaseInOutSine", inOut<inSine>},
        {Ease::EaseOutInSine, E::EaseOutInSine, "EaseOutInSine", outIn<mirror<inSine>, inSine>},
        {Ease::EaseInExpo, E::EaseInExpo, "EaseInExpo", inExpo},
        {Ease::EaseOutExpo, E::EaseOutExpo, "EaseOutExpo", outExpo},
        {Ease::EaseInOutExpo, E::EaseInOutExpo, "EaseInOutExpo", inOutExpo},
        {Ease::EaseOutInExpo, E::EaseOutInExpo, "EaseOutInExpo", outIn<outExpo, inExpo>},
        {Ease::EaseInCirc, E::EaseInCirc, "EaseInCirc", inCirc},
        {Ease::EaseOutCirc, E::EaseOutCirc, "EaseOutCirc", mirror<inCirc>},
        {Ease::EaseInOutCirc, E::EaseInOutCirc, "EaseInOutCirc", inOut<inCirc>},
        {Ease::EaseOutInCirc, E::EaseOutInCirc, "EaseOutInCirc", outIn<mirror<inCirc>, inCirc>},
        {Ease::EaseInElastic, E::EaseInElastic, "EaseInElastic", inElastic},
        {Ease::EaseOutElastic, E::EaseOutElastic, "EaseOutElastic", outElastic},
        {Ease::EaseInOutElastic, E::EaseInOutElastic, "EaseInOutElastic", inOutElastic},
        {Ease::EaseOutInElastic, E::EaseOutInElastic, "EaseOutInElastic", outIn<outElastic, inElastic>},
        {Ease::EaseInBack, E::EaseInBack, "EaseInBack", inBack},
        {Ease::EaseOutBack, E::EaseOutBack, "EaseOutBack", mirror<inBack>},
        {Ease::EaseInOutBack, E::EaseInOutBack, "EaseInOutBack", inOut<inBackWide>},
        {Ease::EaseOutInBack, E::EaseOutInBack, "EaseOutInBack", outIn<mirror<inBack>, inBack>},
        {Ease::EaseInBounce, E::EaseInBounce, "EaseInBounce", inBounce},
        {Ease::EaseOutBounce, E::EaseOutBounce, "EaseOutBounce", outBounce},
        {Ease::EaseInOutBounce, E::EaseInOutBounce, "EaseInOutBounce", inOutBounce},
        {Ease::EaseOutInBounce, E::EaseOutInBounce, "EaseOutInBounce", outIn<outBounce, inBounce>},
    };
    return all;
}
// clang-format on

struct Frame {
    // Start, change and duration, matching the last three arguments of a curve.
    float b, c, d;
};
// One frame rises from 2 to 12 over 4, the other falls from -3 to -3.5 over 0.7. Between them they
// expose a curve that assumes a rising change, a zero start or a duration of 1.
const Frame kFrames[] = {{2, 10, 4}, {-3, -0.5f, 0.7f}};

TEST(Equations, TheTableCoversEveryMemberInOrder) {
    // Must hold before the loop, which uses the table's index on the enum's name list as well.
    ASSERT_EQ(curves().size(), static_cast<std::size_t>(kEaseCurveCount));
    for (std::size_t i = 0; i < curves().size(); ++i) {
        EXPECT_EQ(static_cast<int>(curves()[i].ease), static_cast<int>(i)) << curves()[i].name;
        EXPECT_STREQ(enumNames(Ease{})[i].first, curves()[i].name);
        EXPECT_EQ(Equations::Function(curves()[i].ease), curves()[i].fn) << curves()[i].name;
    }
}

TEST(Equations, EveryCurveFollowsItsShapeAcrossTheDuration) {
    // Besides the ends and the middle, 0.36 lies just below the first bounce bound at 1 / 2.75,
    // and 0.999 lies close to the end without meeting an exact-end case.
    const float fractions[] = {0, 0.05f, 0.13f, 0.27f, 0.36f, 0.5f, 0.61f, 0.78f, 0.9f, 0.999f, 1};
    for (const Curve& k : curves())
        for (const Frame& f : kFrames)
            for (float p : fractions) {
                // The multiplication rounds in float, so the next line recovers the fraction from
                // t instead of reusing p. Both sides then see the same moment.
                const float t = p * f.d;
                const double expected = f.b + f.c * k.shape(static_cast<double>(t) / f.d);
                // The tolerance grows with the size of the change, as float error does: 1.1e-4 for
                // c = 10 and 1.5e-5 for c = -0.5.
                EXPECT_NEAR(k.fn(t, f.b, f.c, f.d), expected, 1e-5 + 1e-5 * std::abs(f.c))
                    << k.name << " at t = " << t << " of " << f.d;
            }
}

// Values at the middle worked out by hand from the published formulas (fractions of c).
TEST(Equations, HalfwayValues) {
    struct Case {
        Ease ease;
        double fraction;
    };
    // A selection of curves in no required order. Values outside 0 to 1 are intended for back:
    // EaseInBack gives 0.25 * (1.35079 - 1.70158), about -0.088, and EaseOutBack about 1.088.
    const Case cases[] = {
        {Ease::Linear, 0.5},
        {Ease::EaseInQuad, 0.25},
        {Ease::EaseOutQuad, 0.75},
        {Ease::EaseInOutQuad, 0.5},
        {Ease::EaseInCubic, 0.125},
        {Ease::EaseOutCubic, 0.875},
        {Ease::EaseInQuart, 0.0625},
        {Ease::EaseOutQuart, 0.9375},
        {Ease::EaseInQuint, 0.03125},
        {Ease::EaseOutQuint, 0.96875},
        {Ease::EaseInSine, 1 - std::sqrt(0.5)},
        {Ease::EaseOutSine, std::sqrt(0.5)},
        {Ease::EaseInOutSine, 0.5},
        {Ease::EaseInExpo, 1.0 / 32 - 0.001},
        {Ease::EaseOutExpo, 1.001 * (1 - 1.0 / 32)},
        // u = t / (d/2) = 1 belongs to the second half.
        {Ease::EaseInOutExpo, 0.50025},
        {Ease::EaseInCirc, 1 - std::sqrt(0.75)},
        {Ease::EaseOutCirc, std::sqrt(0.75)},
        {Ease::EaseInOutCirc, 0.5},
        {Ease::EaseInBack, 0.25 * (2.70158 * 0.5 - 1.70158)},
        {Ease::EaseOutBack, 1 + 0.25 * (1.70158 - 2.70158 * 0.5)},
        {Ease::EaseInOutBack, 0.5},
        {Ease::EaseOutBounce, 0.765625},
        {Ease::EaseInBounce, 0.234375},
        {Ease::EaseInOutBounce, 0.5},
    };
    for (const Case& c : cases)
        for (const Frame& f : kFrames)
            EXPECT_NEAR(Equations::ChangeFloat(f.d / 2, f.b, f.c, f.d, c.ease),
                        f.b + f.c * c.fraction, 1e-5)
                << enumNames(Ease{})[static_cast<std::size_t>(c.ease)].first;
}

TEST(Equations, EveryCurveStartsAtBAndEndsAtBPlusC) {
    for (const Curve& k : curves())
        for (const Frame& f : kFrames) {
            EXPECT_NEAR(k.fn(0, f.b, f.c, f.d), f.b, 1e-5) << k.name;
            // EaseInExpo keeps its 0.999 end, and so does the in half of EaseOutInExpo.
            float end = f.b + f.c;
            // With b = 2 and c = 10 the expected end is 11.99 for EaseInExpo. For EaseOutInExpo
            // only half the change is short, which gives 11.995.
            if (k.ease == Ease::EaseInExpo) end = f.b + 0.999f * f.c;
            if (k.ease == Ease::EaseOutInExpo) end = f.b + f.c / 2 + 0.999f * f.c / 2;
            EXPECT_NEAR(k.fn(f.d, f.b, f.c, f.d), end, 1e-5) << k.name;
        }
}

TEST(Equations, ExpoAndElasticEndCorrectionsAreExact) {
    for (const Frame& f : kFrames) {
        // The one comparison here with some leeway, since this end is a rounded product and not
        // simply b or b + c.
        EXPECT_FLOAT_EQ(Equations::EaseInExpo(f.d, f.b, f.c, f.d), f.b + 0.999f * f.c);
        EXPECT_EQ(Equations::EaseInExpo(0, f.b, f.c, f.d), f.b);
        EXPECT_EQ(Equations::EaseOutExpo(0, f.b, f.c, f.d), f.b);
        EXPECT_EQ(Equations::EaseOutExpo(f.d, f.b, f.c, f.d), f.b + f.c);
        EXPECT_EQ(Equations::EaseInOutExpo(0, f.b, f.c, f.d), f.b);
        EXPECT_EQ(Equations::EaseInOutExpo(f.d, f.b, f.c, f.d), f.b + f.c);
        // The ends must be exact, because a damped sine alone would only come near them and a
        // finished animation would rest slightly off its target.
        for (EaseFloat e :
             {Equations::EaseInElastic, Equations::EaseOutElastic, Equations::EaseInOutElastic}) {
            EXPECT_EQ(e(0, f.b, f.c, f.d), f.b);
            EXPECT_EQ(e(f.d, f.b, f.c, f.d), f.b + f.c);
        }
    }
}

TEST(Equations, BounceIsContinuousAtItsSegmentBounds) {
    const Frame f{2, 10, 4};
    // The times where EaseOutBounce moves from one parabola to the next.
    for (float bound : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
        const float t = bound * f.d;
        // The nearest float below t, so the two samples lie as close to the join as float allows
        // and a step between the parabolas cannot hide in the gap.
        const float below = std::nextafter(t, 0.0f);
        // Both neighbouring parabolas touch b + c there.
        EXPECT_NEAR(Equations::EaseOutBounce(t, f.b, f.c, f.d), f.b + f.c, 1e-4) << bound;
        EXPECT_NEAR(Equations::EaseOutBounce(below, f.b, f.c, f.d), f.b + f.c, 1e-4) << bound;
        // The mirrored curve touches b at the mirrored bounds.
        EXPECT_NEAR(Equations::EaseInBounce(f.d - t, f.b, f.c, f.d), f.b, 1e-4) << bound;
    }
}

TEST(Equations, OutInCurvesSwitchToTheInHalfAtTheMiddle) {
    const Frame f{2, 10, 4};
    for (const Curve& k : curves()) {
        // The name selects the curves. EaseInOut names do not contain OutIn, so they are passed
        // over.
        if (std::string(k.name).find("OutIn") == std::string::npos) continue;
        // The middle itself starts the in half and is held to 1e-5. Just before it the looser 5e-3
        // is needed, because some out halves do not settle exactly: elastic is still about 0.0005
        // off, which halved and scaled by c = 10 is about 0.0024.
        const float mid = f.d / 2;
        EXPECT_NEAR(k.fn(mid, f.b, f.c, f.d), f.b + f.c / 2, 1e-5) << k.name;
        // From the left the out half arrives at the same place.
        EXPECT_NEAR(k.fn(std::nextafter(mid, 0.0f), f.b, f.c, f.d), f.b + f.c / 2, 5e-3) << k.name;
        // Just after the middle the in half starts slowly (or dips, for back and elastic).
        EXPECT_LT(std::abs(k.fn(mid * 1.02f, f.b, f.c, f.d) - (f.b + f.c / 2)), 0.05f * f.c)
            << k.name;
    }
}

TEST(Equations, BackOvershootsAndDipsByAboutATenthOfTheChange) {
    const Frame f{2, 10, 4};
    // Starting values far outside the curve's range, so the first sample replaces both.
    float highest = -1e9f, lowest = 1e9f;
    // 1001 samples, both ends included, are dense enough to land near the turning points, which
    // for the in curve is at about p = 0.42.
    for (int i = 0; i <= 1000; ++i) {
        const float t = f.d * static_cast<float>(i) / 1000;
        highest = std::max(highest, Equations::EaseOutBack(t, f.b, f.c, f.d));
        lowest = std::min(lowest, Equations::EaseInBack(t, f.b, f.c, f.d));
    }
    // For the factor 1.70158 the overshoot is almost exactly a tenth, so this frame peaks near 13
    // and the in curve bottoms out near 1.
    EXPECT_NEAR(highest, f.b + 1.1f * f.c, 0.01f * f.c);
    EXPECT_NEAR(lowest, f.b - 0.1f * f.c, 0.01f * f.c);
}

TEST(Equations, DispatchersMatchTheCurvesAndRefuseUnknownMembers) {
    // The components all differ, so an axis computed from another axis's start or change would be
    // noticed.
    const Vec3 b{1, -2, 0.5f}, c{4, 3, -6};
    for (const Curve& k : curves()) {
        // Exact equality is right here, as both sides should run the same function on the same
        // arguments.
        EXPECT_EQ(Equations::ChangeFloat(1.3f, 2, 10, 4, k.ease), k.fn(1.3f, 2, 10, 4)) << k.name;
        const Vec3 v = Equations::ChangeVector(0.9f, b, c, 2, k.ease);
        EXPECT_EQ(v.x, Equations::ChangeFloat(0.9f, b.x, c.x, 2, k.ease)) << k.name;
        EXPECT_EQ(v.y, Equations::ChangeFloat(0.9f, b.y, c.y, 2, k.ease)) << k.name;
        EXPECT_EQ(v.z, Equations::ChangeFloat(0.9f, b.z, c.z, 2, k.ease)) << k.name;
    }
    // The enum runs from 0 to 40, so 41 and -1 are its nearest outsiders. The smallest int is
    // written as a subtraction because 2147483648 does not fit in an int.
    for (int bad : {41, -1, 1000, -2147483647 - 1}) {
        // An unknown member yields zero, not the start value b.
        EXPECT_EQ(Equations::ChangeFloat(1, 2, 10, 4, static_cast<Ease>(bad)), 0.0f) << bad;
        EXPECT_EQ(Equations::ChangeVector(1, b, c, 4, static_cast<Ease>(bad)), Vec3(0)) << bad;
        // Function reports an unknown member with null, so a caller holding an unchecked ease
        // value has to test the pointer before calling it.
        EXPECT_EQ(Equations::Function(static_cast<Ease>(bad)), nullptr) << bad;
    }
}

TEST(Equations, FloatDelegatesAreTheFourQuadFunctionsByIndex) {
    // Fatal, because the lines below index the container. The position is what is being tested:
    // moving an entry changes the curve that an index selects.
    ASSERT_EQ(Animate::FloatDelegates.size(), 4u);
    EXPECT_EQ(Animate::FloatDelegates[0], &Equations::EaseNone);
    EXPECT_EQ(Animate::FloatDelegates[1], &Equations::EaseInQuad);
    EXPECT_EQ(Animate::FloatDelegates[2], &Equations::EaseOutQuad);
    EXPECT_EQ(Animate::FloatDelegates[3], &Equations::EaseInOutQuad);
    // Their third argument is the change, not the end value.
    EXPECT_FLOAT_EQ(Animate::FloatDelegates[1](1, 5, 3, 1), 8);
}

}  // namespace
}  // namespace ir::anim
