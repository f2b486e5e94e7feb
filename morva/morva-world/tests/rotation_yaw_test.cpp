/*
 * Checks reading the yaw out of a quaternion and replacing it, using rotations built from three
 * angles whose second is the yaw. The yaw put in must come back out at the ordinary angles, at the
 * straight-up pose and at the half-turn seam.
 */
#include "morva/morva-world/rotation_yaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-schema/rotation_check.h"

namespace morva::world {
namespace {

TEST(RotationYaw, RecoversTheYawOfEulerRotations) {
    const float cases[][3] = {
        {0.3f, 1.2f, 0.2f}, {-0.5f, -2.9f, 1.0f}, {0.0f, 3.0f, 0.0f}, {1.2f, -0.7f, -2.0f}};
    for (const auto& c : cases) {
        schema::Quat q = schema::rotation_from_angles(c[0], c[1], c[2]);
        EXPECT_NEAR(rotation_yaw(q), c[1], 1e-5) << c[0] << " " << c[1] << " " << c[2];
        // Scaling the quaternion changes nothing: it is normalised first.
        EXPECT_NEAR(rotation_yaw({q.x * 3, q.y * 3, q.z * 3, q.w * 3}), c[1], 1e-5);
    }
}

TEST(RotationYaw, StraightUpKeepsTheHeading) {
    // At a quarter turn of the first angle the heading is poorly conditioned, so the tolerance is
    // 1e-3 instead of 1e-5.
    schema::Quat q = schema::rotation_from_angles(std::numbers::pi_v<float> / 2, 0.8f, 0.0f);
    EXPECT_NEAR(rotation_yaw(q), 0.8f, 1e-3);
}

TEST(RotationYaw, WithYawTurnsOnlyTheHeading) {
    schema::Quat q = schema::rotation_from_angles(0.4f, 0.1f, -0.3f);
    schema::Quat turned = with_yaw(q, -2.0f);
    EXPECT_NEAR(rotation_yaw(turned), -2.0f, 1e-5);
    double len = std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z +
                           turned.w * turned.w);
    EXPECT_NEAR(len, 1.0, 1e-6);
    // Half a turn reads within (−π, π], near ±π; the exact half turn reads +π.
    float half = rotation_yaw(yaw_turn(std::numbers::pi_v<float>));
    EXPECT_GT(half, -std::numbers::pi_v<float>);
    EXPECT_NEAR(std::abs(half), std::numbers::pi_v<float>, 1e-6);
    // A quaternion and its negation are the same rotation, so both signs must give the same yaw,
    // +π and not −π.
    EXPECT_EQ(rotation_yaw({0, 1, 0, 0}), std::numbers::pi_v<float>);
    EXPECT_EQ(rotation_yaw({0, -1, 0, 0}), std::numbers::pi_v<float>);
}

}  // namespace
}  // namespace morva::world
