/*
 * Checks the `Vec3` arithmetic with exact comparisons, which works because the inputs are chosen
 * so that no result needs rounding.
 */
#include "morva/morva-rotation/vec3_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace morva::rotation {
namespace {

TEST(Vec3MathTest, ArithmeticOfKnownVectors) {
    constexpr Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    static_assert(cross(x, y) == z && cross(y, z) == x && cross(z, x) == y);
    static_assert(dot(Vec3{1, 2, 3}, Vec3{4, -5, 6}) == 12);
    static_assert(Vec3{1, 2, 3} - Vec3{1, 1, 1} + Vec3{0, 0, 1} == Vec3{0, 1, 3});
    // The z component becomes -0, which still compares equal to 0.
    static_assert(-Vec3{1, -2, 0} * 2 == Vec3{-2, 4, 0});
    static_assert(distance_squared(Vec3{1, 1, 1}, Vec3{4, 5, 1}) == 25);
    // 9 + 16 + 144 = 169, whose root is exactly 13.
    EXPECT_EQ(length(Vec3{3, 4, 12}), 13.0f);
    EXPECT_EQ(distance(Vec3{1, 1, 1}, Vec3{4, 5, 1}), 5.0f);
    EXPECT_EQ(Vec3(Vec3{1, 2, 3} / 2), (Vec3{0.5f, 1, 1.5f}));
}

TEST(Vec3MathTest, FiniteRefusesNanAndInfinityInAnyComponent) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // A huge value is still finite: the largest float is about 3.4e38.
    EXPECT_TRUE(finite(Vec3{0, -1e30f, 3}));
    for (const Vec3 v : {Vec3{nan, 0, 0}, Vec3{0, inf, 0}, Vec3{0, 0, -inf}})
        EXPECT_FALSE(finite(v));
}

}  // namespace
}  // namespace morva::rotation
