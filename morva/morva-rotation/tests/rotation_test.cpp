#include "morva/morva-rotation/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace morva::rotation {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float pi = std::numbers::pi_v<float>;

void expect_near(Quat a, Quat b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

void expect_near(Vec3 a, Vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(RotationBuilders, FromQuaternionKeepsNearlyUnitInputsBitForBit) {
    struct Case {
        Quat in;
        std::optional<Quat> out;
        const char* refusal;
    };
    const Case cases[] = {
        {{0, 0, 0, 2}, Quat{0, 0, 0, 1}, ""},
        {{0, 0, 0, 1.0000005f}, Quat{0, 0, 0, 1.0000005f}, ""},
        {{0, 0.6f, 0, 0.8f}, Quat{0, 0.6f, 0, 0.8f}, ""},
        {{0, 0, 0, 0}, std::nullopt, "a rotation can't be a zero quaternion"},
        {{1e30f, 1e30f, 0, 0}, std::nullopt, "a rotation can't be a zero quaternion"},
        {{nan, 0, 0, 1}, std::nullopt, "a rotation needs finite numbers, got (NaN, 0, 0, 1)"},
        {{0, -inf, 0, 1}, std::nullopt, "a rotation needs finite numbers, got (0, -inf, 0, 1)"},
    };
    for (const Case& c : cases) {
        auto got = rotation_from_quaternion(c.in.x, c.in.y, c.in.z, c.in.w);
        if (c.out) {
            ASSERT_TRUE(got) << c.in.w;
            EXPECT_EQ(*got, *c.out);
        } else {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), c.refusal);
        }
    }
}

TEST(RotationBuilders, AxisAngleAndLookAtRefuseInOrder) {
    struct Case {
        std::expected<Quat, std::string> got;
        const char* refusal;
    };
    const Case cases[] = {
        {rotation_from_axis_angle({nan, 0, 0}, nan), "a rotation's axis must be finite"},
        {rotation_from_axis_angle({0, 0, 0}, nan), "a rotation's axis can't be zero"},
        {rotation_from_axis_angle({0, 1, 0}, inf), "a rotation's angle must be finite, got inf"},
        {rotation_look_at({1, 2, 3}, {1, 2, 3}), "a rotation's look direction can't be zero"},
        {rotation_look_at({0, 0, 0}, {inf, 0, 0}), "a rotation's look direction must be finite"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.got) << c.refusal;
        EXPECT_EQ(c.got.error(), c.refusal);
    }
    auto turn = rotation_from_axis_angle({0, 2, 0}, pi / 2);
    ASSERT_TRUE(turn);
    expect_near(*turn, Quat{0, std::sin(pi / 4), 0, std::cos(pi / 4)}, 1e-7f, "axis angle");
}

TEST(RotationBuilders, LookAtLooksAlongTheDirection) {
    auto east = rotation_look_at({0, 0, 0}, {3, 0, 0});
    ASSERT_TRUE(east);
    expect_near(*east, Quat{0, 0.7071068f, 0, -0.7071068f}, 1e-7f, "east");
    expect_near(look_vector(*east), Vec3{1, 0, 0}, 1e-6f, "east look");
    for (float dy : {5.0f, -5.0f}) {
        auto vertical = rotation_look_at({1, 1, 1}, {1, 1 + dy, 1});
        ASSERT_TRUE(vertical);
        expect_near(look_vector(*vertical), Vec3{0, dy > 0 ? 1.f : -1.f, 0}, 1e-6f, "vertical");
        expect_near(up_vector(*vertical), Vec3{0, 0, 1}, 1e-6f, "vertical up");
    }
    auto tilted = rotation_look_at({0, 0, 0}, {1, 1, -1}, Vec3{0, 0, 1});
    ASSERT_TRUE(tilted);
    float s = 1.0f / std::sqrt(3.0f);
    expect_near(look_vector(*tilted), Vec3{s, s, -s}, 1e-6f, "tilted");
}

TEST(RotationEuler, RoundTripsAndGimbalLock) {
    struct Case {
        Euler in, out;
    };
    const Case cases[] = {
        {{-0.4f, 0.7f, 0.25f}, {-0.4f, 0.7f, 0.25f}},
        {{0.3f, -2.9f, 1.0f}, {0.3f, -2.9f, 1.0f}},
        {{pi / 2, 0.8f, 0.3f}, {pi / 2, 0.5f, 0.0f}},    // yaw − roll
        {{-pi / 2, 0.8f, 0.3f}, {-pi / 2, 1.1f, 0.0f}},  // yaw + roll
        {{nan, inf, -inf}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Euler got = rotation_to_euler(rotation_from_euler(c.in.pitch, c.in.yaw, c.in.roll));
        EXPECT_NEAR(got.pitch, c.out.pitch, 1e-3) << c.in.pitch << " " << c.in.yaw;
        EXPECT_NEAR(got.yaw, c.out.yaw, 1e-3) << c.in.pitch << " " << c.in.yaw;
        EXPECT_NEAR(got.roll, c.out.roll, 1e-3) << c.in.pitch << " " << c.in.yaw;
    }
    EXPECT_EQ(rotation_from_euler(nan, 0, inf), Quat{});
    Quat yaw = rotation_from_euler(0, 1.0f, 0);
    EXPECT_FLOAT_EQ(yaw.y, std::sin(0.5f));
    EXPECT_FLOAT_EQ(yaw.w, std::cos(0.5f));
    EXPECT_EQ(yaw.x, 0.0f);
    EXPECT_EQ(yaw.z, 0.0f);
}

TEST(RotationYaw, ReadsHeadingsInTheHalfOpenCircle) {
    const float cases[][3] = {
        {0.3f, 1.2f, 0.2f}, {-0.5f, -2.9f, 1.0f}, {0.0f, 3.0f, 0.0f}, {1.2f, -0.7f, -2.0f}};
    for (const auto& c : cases) {
        Quat q = rotation_from_euler(c[0], c[1], c[2]);
        EXPECT_NEAR(rotation_yaw(q), c[1], 1e-5) << c[1];
        // Scaling the quaternion changes nothing: it is normalised first.
        EXPECT_NEAR(rotation_yaw({q.x * 3, q.y * 3, q.z * 3, q.w * 3}), c[1], 1e-5) << c[1];
    }
    EXPECT_NEAR(rotation_yaw(rotation_from_euler(pi / 2, 0.8f, 0.0f)), 0.8f, 1e-3);
    EXPECT_EQ(rotation_yaw({0, 1, 0, 0}), pi);
    EXPECT_EQ(rotation_yaw({0, -1, 0, 0}), pi);
    EXPECT_GT(rotation_yaw(heading_rotation(-pi)), -pi);
}

TEST(RotationYaw, WithYawTurnsOnlyTheHeading) {
    Quat q = rotation_from_euler(0.4f, 0.1f, -0.3f);
    Quat turned = rotation_with_yaw(q, -2.0f);
    Euler before = rotation_to_euler(q), after = rotation_to_euler(turned);
    EXPECT_NEAR(after.yaw, -2.0f, 1e-5);
    EXPECT_NEAR(after.pitch, before.pitch, 1e-5);
    EXPECT_NEAR(after.roll, before.roll, 1e-5);
    Quat unnormalised{0, 0, 0, 3};
    EXPECT_EQ(rotation_with_yaw(unnormalised, nan), unnormalised);
    EXPECT_EQ(heading_rotation(inf), Quat{});
    expect_near(rotation_heading(q), heading_rotation(0.1f), 1e-6f, "heading");
}

TEST(RotationOps, ComposeInverseRotateAndSame) {
    Quat a = rotation_from_euler(0.2f, 0.5f, -0.1f);
    Quat b = rotation_from_euler(-0.3f, 1.5f, 0.4f);
    Vec3 v{1, 2, 3};
    expect_near(rotate_vector(rotation_compose(a, b), v), rotate_vector(a, rotate_vector(b, v)),
                1e-5f, "a*b turns by b then a");
    expect_near(rotation_compose(a, rotation_inverse(a)), Quat{}, 1e-6f, "inverse");
    EXPECT_EQ(rotate_vector(Quat{}, {0, 0, -1}), (Vec3{0, 0, -1}));
    expect_near(rotate_vector(Quat{0, 0, 0, 2}, v), Vec3{4, 8, 12}, 1e-6f, "length squared");
    expect_near(right_vector(heading_rotation(pi / 2)), Vec3{0, 0, -1}, 1e-6f, "right");
    EXPECT_TRUE(rotation_same(a, Quat{-a.x, -a.y, -a.z, -a.w}));
    EXPECT_TRUE(rotation_same(a, a));
    EXPECT_FALSE(rotation_same(a, b));
    EXPECT_FALSE(rotation_same(Quat{nan, 0, 0, 1}, Quat{nan, 0, 0, 1}));
}

TEST(RotationOps, SlerpTakesTheShorterArcAndClampsItsFraction) {
    Quat a = rotation_from_euler(0, 0.2f, 0);
    Quat b = rotation_from_euler(0, 2.2f, 0);
    Quat minus_b{-b.x, -b.y, -b.z, -b.w};
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        EXPECT_EQ(rotation_slerp(a, b, t), rotation_slerp(a, minus_b, t)) << t;
        EXPECT_NEAR(rotation_yaw(rotation_slerp(a, b, t)), 0.2f + 2.0f * t, 2e-5f) << t;
    }
    EXPECT_EQ(rotation_slerp(a, b, 2.0f), rotation_slerp(a, b, 1.0f));
    for (float t : {nan, inf, -inf}) EXPECT_EQ(rotation_slerp(a, b, t), rotation_slerp(a, b, 0));
    Quat scaled{0, 0, 0, 2};
    EXPECT_EQ(rotation_slerp(scaled, scaled, nan), Quat{});
    // Nearly equal rotations blend linearly.
    Quat c = rotation_from_euler(0, 0.2001f, 0);
    expect_near(rotation_slerp(a, c, 0.5f), rotation_from_euler(0, 0.20005f, 0), 1e-6f, "near");
}

TEST(RotationOps, MatrixToEulerReadsYawPitchRoll) {
    // Rotation about +y by 0.5: column order m00, m10, m20, m01, m11, m21, m02, m12, m22.
    float c = std::cos(0.5f), s = std::sin(0.5f);
    auto [yaw, pitch, roll] = matrix_to_euler({c, 0, -s, 0, 1, 0, s, 0, c});
    EXPECT_FLOAT_EQ(yaw, 0.5f);
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(roll, 0.0f);
    EXPECT_EQ(euler_to_quat(0, 0, 0), Quat{});
}

}  // namespace
}  // namespace morva::rotation
