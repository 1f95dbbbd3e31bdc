// World transforms through parent chains, and re-parenting that keeps them.
#include <gtest/gtest.h>

#include <ostream>

#include "engine_support.hpp"

using vel::Vec3;

namespace {

::testing::AssertionResult near(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    // A NaN makes every comparison false, so it counts as a failure and can't slip through as
    // near.
    if (std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol && std::abs(got.z - want.z) <= tol)
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << got << " is not " << want;
    return ::testing::AssertionFailure() << os.str();
}

// Angles compare as directions: 360 is 0.
::testing::AssertionResult sameAngles(const Vec3& got, const Vec3& want) {
    // For 359.9995 and 0 the difference is nearly a full turn, and the second comparison accepts
    // it. Each axis is compared alone, so two different angle triples that describe the same
    // rotation do not match.
    auto same = [](float a, float b) {
        float d = std::fmod(std::abs(a - b), 360.0f);
        return d < 1e-3f || 360.0f - d < 1e-3f;
    };
    if (same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z)) return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << got << " is not " << want;
    return ::testing::AssertionFailure() << os.str();
}

}  // namespace

TEST(EngineTransform, WorldAccessorsThroughAChain) {
    // The scene is built but never begun, so the accessors have to give current values without a
    // frame having run.
    etest::World w;
    auto& root = w.object("root");
    auto& mid = w.object("mid", &root);
    auto& leaf = w.object("leaf", &mid);
    root.setLocalPosition({10, 0, 0});
    root.setLocalScale({2, 2, 1});
    mid.setLocalPosition({1, 1, 0});
    mid.setLocalEulerAngles({0, 0, 90});
    mid.setLocalScale({1, 3, 1});
    leaf.setLocalPosition({1, 0, 0});
    leaf.setLocalEulerAngles({0, 0, 30});

    // The root's scale applies to its child's offset: 10 + 2 * 1 = 12 and 0 + 2 * 1 = 2.
    EXPECT_TRUE(near(mid.position(), {12, 2, 0}));
    // leaf local x runs along mid's y after the 90 degree turn; scaled by 2 (root) and 1 (mid x).
    EXPECT_TRUE(near(leaf.position(), {12, 4, 0}));
    EXPECT_TRUE(sameAngles(leaf.eulerAngles(), {0, 0, 120}));
    // The scales are multiplied axis by axis, 2 * 1 and 2 * 3, with no regard to the leaf's own 30
    // degree turn.
    EXPECT_TRUE(near(leaf.lossyScale(), {2, 6, 1}));

    // Moving the root moves everything below it.
    root.setLocalPosition({0, -1, 0});
    // The root moved by (-10, -1), and the leaf goes from (12, 4) to (2, 3) without being touched.
    EXPECT_TRUE(near(leaf.position(), {2, 3, 0}));
    // A world position set on the leaf is where it ends up.
    leaf.setPosition({-4, 7, 0});
    EXPECT_TRUE(near(leaf.position(), {-4, 7, 0}));
    leaf.setEulerAngles({0, 0, 10});
    EXPECT_TRUE(sameAngles(leaf.eulerAngles(), {0, 0, 10}));
    // The parent chain already turns by 90 degrees, so a world angle of 10 is stored as 10 - 90.
    EXPECT_TRUE(sameAngles(leaf.localEulerAngles(), {0, 0, -80}));
}

TEST(EngineTransform, MirroredParentFlipsItsChildren) {
    etest::World w;
    auto& parent = w.object("parent");
    auto& child = w.object("child", &parent);
    parent.setLocalPosition({3, 1, 0});
    parent.setLocalEulerAngles({0, 180, 0});
    child.setLocalPosition({1, 0.5f, 0});
    child.setLocalEulerAngles({0, 0, 30});
    // A half turn about y negates the child's x offset and leaves y alone: 3 - 1 = 2 and 1 + 0.5 =
    // 1.5.
    EXPECT_TRUE(near(child.position(), {2, 1.5f, 0}));
    EXPECT_TRUE(sameAngles(child.eulerAngles(), {0, 180, 30}));
    EXPECT_TRUE(child.placement2D().mirrored);
    // Facing back: the authored angles read back unchanged at the root.
    parent.setLocalEulerAngles({0, 0, 0});
    // Compared exactly, not within a tolerance: a root's angles must come back without any
    // rounding from a conversion.
    EXPECT_EQ(parent.eulerAngles(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(near(child.position(), {4, 1.5f, 0}));
    EXPECT_FALSE(child.placement2D().mirrored);
}

TEST(EngineTransform, ReparentingKeepsWorldPositionRotationAndScale) {
    etest::World w;
    auto& holder = w.object("holder");
    auto& prop = w.object("prop");
    holder.setLocalPosition({3, 1, 0});
    holder.setLocalEulerAngles({0, 180, 0});
    holder.setLocalScale({2, 2, 1});
    prop.setLocalPosition({5, 2, 0});
    prop.setLocalEulerAngles({0, 0, 45});
    prop.setLocalScale({1, 0.5f, 1});

    prop.setParent(&holder);   // keeps the world transform by default
    EXPECT_EQ(prop.parent(), &holder);
    ASSERT_EQ(holder.children().size(), 1u);
    EXPECT_TRUE(near(prop.position(), {5, 2, 0}));
    EXPECT_TRUE(sameAngles(prop.eulerAngles(), {0, 0, 45}));
    EXPECT_TRUE(near(prop.lossyScale(), {1, 0.5f, 1}));
    // The world offset from the holder is (2, 1). The half turn makes it (-2, 1), and dividing by
    // the holder's scale of 2 gives (-1, 0.5).
    EXPECT_TRUE(near(prop.localPosition(), {-1, 0.5f, 0}));
    EXPECT_TRUE(near(prop.localScale(), {0.5f, 0.25f, 1}));

    // The prop now follows its holder.
    holder.setLocalPosition({0, 0, 0});
    // The stored offset of (-1, 0.5) is scaled by 2 and flipped in x, which gives (2, 1) from the
    // origin.
    EXPECT_TRUE(near(prop.position(), {2, 1, 0}));

    // Back to the root, still where it was seen.
    const Vec3 seen = prop.position();
    prop.setParent(nullptr);
    EXPECT_EQ(prop.parent(), nullptr);
    EXPECT_TRUE(holder.children().empty());
    EXPECT_TRUE(near(prop.position(), seen));
    EXPECT_TRUE(sameAngles(prop.eulerAngles(), {0, 0, 45}));
    // With no parent the local scale is the world scale again, so the halving done under the
    // holder must have been undone.
    EXPECT_TRUE(near(prop.localScale(), {1, 0.5f, 1}));
}

TEST(EngineTransform, ReparentingWithoutKeepingTakesTheLocalValuesUnderTheNewParent) {
    etest::World w;
    auto& a = w.object("a");
    auto& b = w.object("b");
    auto& c = w.object("c");
    a.setLocalPosition({4, 0, 0});
    b.setLocalPosition({0, 3, 0});
    c.setLocalPosition({1, 1, 0});
    c.setParent(&a, false);
    // The local (1, 1) is kept and now counts from a at (4, 0), so the object jumps in the world.
    EXPECT_TRUE(near(c.position(), {5, 1, 0}));
    c.setParent(&b);   // keeps the world point
    EXPECT_TRUE(near(c.position(), {5, 1, 0}));
    // This time the world point is kept, so the local value is worked out anew: (5, 1) - (0, 3).
    EXPECT_TRUE(near(c.localPosition(), {5, -2, 0}));
    // An object belongs to one parent at a time, so the move must also take it off the old
    // parent's list.
    EXPECT_TRUE(a.children().empty());
}

TEST(EngineTransform, ReparentingUnderAnInactiveParentHidesTheObject) {
    etest::World w;
    auto& hidden = w.object("hidden");
    auto& shown = w.object("shown");
    hidden.setActive(false);
    w.begin();
    shown.setParent(&hidden);
    // Only the effective state follows the parent. The object's own flag stays set, which is why
    // it shows again once it is detached.
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(shown.activeInHierarchy());
    shown.setParent(nullptr);
    EXPECT_TRUE(shown.activeInHierarchy());
}

TEST(EngineTransform, AParentScaledToZeroDepthStillPlacesItsChildren) {
    // The depth walkers set their scale's z to 0; the picture is flat, so nothing may go NaN.
    etest::World w;
    auto& walker = w.object("walker");
    auto& prop = w.object("prop", &walker);
    auto& moved = w.object("moved");
    walker.setLocalPosition({3, 1, 0});
    walker.setLocalEulerAngles({0, 180, 0});
    // Undoing this scale on all three axes would divide by a depth of zero.
    walker.setLocalScale({0.5f, 0.8f, 0});
    prop.setLocalPosition({1, 1, 0});
    EXPECT_TRUE(near(prop.position(), {2.5f, 1.8f, 0}));

    prop.setPosition({-2, 4, 0});
    EXPECT_TRUE(near(prop.position(), {-2, 4, 0}));
    // The offset (-5, 3) is flipped to (5, 3) and divided by (0.5, 0.8), which gives (10, 3.75).
    EXPECT_TRUE(near(prop.localPosition(), {10, 3.75f, 0}));

    moved.setLocalPosition({6, -1, 0});
    // Keeping the world transform also needs the parent's scale undone, here for an object that
    // was not its child before.
    moved.setParent(&walker, true);
    EXPECT_TRUE(near(moved.position(), {6, -1, 0}));
    const auto pl = moved.placement2D();
    EXPECT_TRUE(std::isfinite(pl.centre.x) && std::isfinite(pl.centre.y) && std::isfinite(pl.angleDeg));
}
