/*
 * Checks easing functions against known values and animation curves against the shape their keys
 * should give. The easing part runs a table through one parameterized test and then checks the
 * symmetry of the in-out families and the clamping. The curve part covers tangents chosen from
 * neighbouring keys, straight lines, keys added out of order and the empty curve. It needs no
 * engine, because the calls depend only on their arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/curve.h"
#include "platform/anim/easing.h"

using namespace mirlobo;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

// The ends are compared exactly, since a tween must land on its target. The plain exponential
// formula would miss this: 2^(10(t - 1)) is about 0.001 at t = 0, not 0.
TEST_P(EaseValues, MatchesTheStandardFormula) {
    const auto& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
    EXPECT_EQ(Evaluate(c.ease, 0.f), 0.f) << EaseName(c.ease);
    EXPECT_EQ(Evaluate(c.ease, 1.f), 1.f) << EaseName(c.ease);
}

// The rows can be derived from each other: an Out value at 0.5 is 1 minus the In value, and an
// InOut value at 0.25 is half the In value at 0.5. For bounce, 0.234375 gives 0.765625 and
// 0.1171875. Back and elastic leave the range 0 to 1 on purpose.
INSTANTIATE_TEST_SUITE_P(
    AllFamilies, EaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InSine, 0.5f, 0.29289f},
                      EaseCase{Ease::OutSine, 0.5f, 0.70711f}, EaseCase{Ease::InOutSine, 0.25f, 0.14645f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::InCubic, 0.5f, 0.125f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
                      EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InOutExpo, 0.25f, 0.015625f},
                      EaseCase{Ease::InBack, 0.5f, -0.0876975f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::InOutBack, 0.5f, 0.5f}, EaseCase{Ease::InElastic, 0.5f, -0.015625f},
                      EaseCase{Ease::OutElastic, 0.5f, 1.015625f}, EaseCase{Ease::InOutElastic, 0.5f, 0.5f},
                      EaseCase{Ease::InBounce, 0.5f, 0.234375f}, EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                      EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f}));

TEST(Easing, InOutFamiliesAreSymmetricAndClampOutsideTheRange) {
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutExpo, Ease::InOutBack,
                   Ease::InOutElastic, Ease::InOutBounce}) {
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-5f) << EaseName(e);
        // Point symmetry about the middle means f(t) + f(1 - t) = 1 for these families.
        EXPECT_NEAR(Evaluate(e, 0.2f) + Evaluate(e, 0.8f), 1.f, 1e-4f) << EaseName(e);
    }
    EXPECT_EQ(Evaluate(Ease::OutBack, -1.f), 0.f);
    EXPECT_EQ(Evaluate(Ease::InBack, 2.f), 1.f);
}

// The board's slide-in: from 15 units right of the resting place, a dip 0.2 past it at 0.7 s,
// settling at 0.8 s.
TEST(AnimationCurve, SlideInPassesThroughItsKeysAndDipsSmoothly) {
    const float x = -3.2f;
    const AnimationCurve c{{0.f, x + 15}, {0.7f, x - 0.2f}, {0.8f, x}};
    EXPECT_FLOAT_EQ(c.Evaluate(0.f), x + 15);
    EXPECT_FLOAT_EQ(c.Evaluate(0.7f), x - 0.2f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.8f), x);
    EXPECT_FLOAT_EQ(c.Evaluate(-1.f), x + 15);  // held outside the keys
    EXPECT_FLOAT_EQ(c.Evaluate(1.f), x);
    // Flat ends and a flat dip: the first segment is a smooth step, half-way at its middle.
    EXPECT_NEAR(c.Evaluate(0.35f), ((x + 15) + (x - 0.2f)) / 2, 1e-4f);
    // Falling all the way to the dip, then rising, never leaving the range of the keys.
    float prev = c.Evaluate(0.f);
    // The sample at about 0.7 s is left out of both slope checks, because rounding may put it on
    // either side of the dip.
    for (float t = 0.01f; t <= 0.8f; t += 0.01f) {
        const float v = c.Evaluate(t);
        if (t < 0.699f) {
            EXPECT_LE(v, prev + 1e-5f) << t;
        }
        if (t > 0.701f) {
            EXPECT_GE(v, prev - 1e-5f) << t;
        }
        EXPECT_GE(v, x - 0.2f - 1e-5f);
        EXPECT_LE(v, x + 15 + 1e-5f);
        prev = v;
    }
    // No corner at the dip: the slope on both sides tends to the same value.
    EXPECT_FLOAT_EQ(c.InSlope(1), c.OutSlope(1));
    // The step must be tiny. The curve bends at the dip, so the quotients are about -0.019 and
    // 0.012 even though the true slope is 0 on both sides. Their gap grows with h, and five times
    // the step would already exceed the tolerance.
    const float h = 2e-4f;
    const float left = (c.Evaluate(0.7f) - c.Evaluate(0.7f - h)) / h;
    const float right = (c.Evaluate(0.7f + h) - c.Evaluate(0.7f)) / h;
    EXPECT_NEAR(left, right, 0.05f);
}

TEST(AnimationCurve, AutoTangentsUseTheNeighboursAndExplicitOnesAreKept) {
    const AnimationCurve rising{{0.f, 0.f}, {1.f, 1.f}, {2.f, 3.f}};
    EXPECT_FLOAT_EQ(rising.InSlope(1), 1.5f);  // (3 - 0) / (2 - 0)
    EXPECT_FLOAT_EQ(rising.OutSlope(0), 0.f);  // flat at the ends
    // Hermite: h01(0.5) * 1 + h11(0.5) * 1 * 1.5 = 0.5 - 0.125 * 1.5
    EXPECT_NEAR(rising.Evaluate(0.5f), 0.3125f, 1e-5f);

    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
    // Flat end tangents would give 0.3125 here. The value 0.5 shows that Linear sets its own
    // slopes.
    EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-5f);

    AnimationCurve built;
    // The later key goes in first, so AddKey has to keep the keys sorted by time. Half-way between
    // 1 and 5 is 3.
    built.AddKey(1, 5);
    built.AddKey(0, 1);
    EXPECT_EQ(built.length(), 2);
    EXPECT_FLOAT_EQ(built.startTime(), 0.f);
    EXPECT_FLOAT_EQ(built.Evaluate(0.5f), 3.f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.f);
}

}  // namespace
