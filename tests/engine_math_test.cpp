// Move-towards and the colour-difference rule, at their exact edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/math.hpp"
#include "engine_support.hpp"

using vel::Rgba;
using vel::Vec2;

namespace {


// Checks two functions of the engine's math header against tables of inputs, with the rows
// gathered around the point where the answer flips. The move rows go through moveTowards once and
// must either give the target itself or stop short at a computed point; a separate walk repeats
// the step until it lands. The colour rows go through coloursDiffer in both argument orders, and a
// last test fixes the threshold constant itself. The tests share nothing but constants, so they
// can run in any order.
struct MoveCase {
    const char* what;
    Vec2 current, target;
    float step;
    // Read only when exactlyTarget is false; the landing rows leave it empty.
    Vec2 expected;
    bool exactlyTarget;   // the result must be the target itself, bit for bit
    friend void PrintTo(const MoveCase& c, std::ostream* os) {
        *os << c.what << ": " << c.current << " -> " << c.target << " by " << c.step;
    }
};

class EngineMoveTowards : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EngineMoveTowards, Table) {
    const MoveCase& c = GetParam();
    const Vec2 got = vel::moveTowards(c.current, c.target, c.step);
    if (c.exactlyTarget) {
        EXPECT_EQ(got, c.target) << got;
    } else {
        // EXPECT_FLOAT_EQ tolerates a few units in the last place, so the row just short of (3, 4)
        // would also pass if the result had snapped to the target. This check tells the two apart.
        EXPECT_NE(got, c.target) << got;
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
    }
}

// The largest float below 5, the length of the way from (0, 0) to (3, 4).
const float kAlmostFive = std::nextafter(5.0f, 0.0f);

// A negative step backs off along the line: by -1 from (0, 0) with the target at (3, 4) gives
// (-0.6, -0.8). The -10 row catches a landing test on the squared step alone, since 100 exceeds
// 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineMoveTowards,
    ::testing::Values(
        MoveCase{"at the target, no step", {1, 2}, {1, 2}, 0.0f, {}, true},
        MoveCase{"at the target, negative step", {1, 2}, {1, 2}, -1.0f, {}, true},
        MoveCase{"step equals the distance", {0, 0}, {3, 4}, 5.0f, {}, true},
        MoveCase{"step beyond the distance", {0, 0}, {3, 4}, 6.0f, {}, true},
        MoveCase{"step a hair short of the distance", {0, 0}, {3, 4}, kAlmostFive,
                 {0.6f * kAlmostFive, 0.8f * kAlmostFive}, false},
        MoveCase{"one unit along the line", {0, 0}, {3, 4}, 1.0f, {0.6f, 0.8f}, false},
        MoveCase{"zero step stays", {0, 0}, {3, 4}, 0.0f, {0, 0}, false},
        MoveCase{"negative step moves away", {0, 0}, {3, 4}, -1.0f, {-0.6f, -0.8f}, false},
        MoveCase{"large negative step never lands", {0, 0}, {3, 4}, -10.0f, {-6.0f, -8.0f}, false},
        MoveCase{"lands on a target one float away", {1.1f, 2.3f}, {std::nextafter(1.1f, 2.0f), 2.3f}, 0.02f, {}, true},
        MoveCase{"short step on a short way", {0, 0}, {1e-3f, 0}, 1e-4f, {1e-4f, 0}, false},
        MoveCase{"moves from a negative corner", {-2, -2}, {-2, 2}, 1.5f, {-2, -0.5f}, false}));

TEST(EngineMoveTowardsWalk, AWalkerSteppedEachFrameLandsExactlyOnItsTarget) {
    const Vec2 from{-3.7f, 1.9f}, to{2.2f, -0.4f};
    const float step = 1.2f * (1.0f / 60.0f);
    const float dist = std::hypot(to.x - from.x, to.y - from.y);
    Vec2 p = from;
    int frames = 0;
    // The cap turns a walk that circles its target without landing into a failure instead of a
    // hang.
    while (!(p == to) && frames < 10000) {
        p = vel::moveTowards(p, to, step);
        ++frames;
    }
    EXPECT_EQ(p, to);
    // The way is about 6.33 long and a step is 0.02, so about 317 frames; rounding over that many
    // additions may cost or save one.
    EXPECT_NEAR(frames, std::ceil(dist / step), 1.0);
}

struct ColourCase {
    const char* what;
    Rgba p, q;
    bool differ;
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.what << ": " << c.p << " vs " << c.q; }
};

class EngineColoursDiffer : public ::testing::TestWithParam<ColourCase> {};

TEST_P(EngineColoursDiffer, Table) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(vel::coloursDiffer(c.p, c.q), c.differ);
    EXPECT_EQ(vel::coloursDiffer(c.q, c.p), c.differ) << "the rule is symmetric";
}

const float kE = 1e-5f;
// One float under the threshold, to show that the threshold itself already counts as different.
const float kBelowE = std::nextafter(1e-5f, 0.0f);
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Squares are summed over the channels: two steps of 8e-6 give 1.28e-10, above the threshold near
// 1e-10, while two of 6e-6 give 7.2e-11, below it. Comparisons with NaN are false, so the rule has
// to come out as "not below" for the last row to hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineColoursDiffer,
    ::testing::Values(
        ColourCase{"same colour", {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}, false},
        ColourCase{"squared distance exactly the threshold", {0, 0, 0, 0}, {kE, 0, 0, 0}, true},
        ColourCase{"squared distance one float below", {0, 0, 0, 0}, {kBelowE, 0, 0, 0}, false},
        ColourCase{"threshold in green", {0, 0, 0, 0}, {0, kE, 0, 0}, true},
        ColourCase{"threshold in blue", {0, 0, 0, 0}, {0, 0, kE, 0}, true},
        ColourCase{"alpha alone counts", {0, 0, 0, 0}, {0, 0, 0, kE}, true},
        ColourCase{"small steps in two channels add up", {0, 0, 0, 0}, {8e-6f, 8e-6f, 0, 0}, true},
        ColourCase{"smaller steps in two channels stay below", {0, 0, 0, 0}, {6e-6f, 6e-6f, 0, 0}, false},
        ColourCase{"one byte step of a tint", {1, 0.5f, 0, 1}, {1, 128.0f / 255.0f, 0, 1}, true},
        ColourCase{"faded alpha", {1, 1, 1, 1}, {1, 1, 1, 0.99f}, true},
        ColourCase{"white and black", {1, 1, 1, 1}, {0, 0, 0, 1}, true},
        ColourCase{"not a number differs", {0, 0, 0, 1}, {kNaN, 0, 0, 1}, true}));

TEST(EngineColourThreshold, IsTheSinglePrecisionSquareOfOneHundredThousandth) {
    EXPECT_EQ(vel::kColourEpsilonSq, 9.99999944e-11f);
    // volatile keeps the compiler from replacing the variable with a known constant. The literal
    // 1e-10f is a slightly larger float than this product, so it could not stand in for it.
    volatile float e = 1e-5f;   // a float product, as the game's rule computes it
    EXPECT_EQ(vel::kColourEpsilonSq, e * e);
}

}  // namespace
