/*
 * Checks the camera mathematics without a world: rays through the screen and back, timed blends
 * between views, follow cameras and the per-frame rig. Views, shots and targets are built by hand,
 * and the expected numbers can be worked out from them. Follow and rig tests call the same state
 * repeatedly, since smoothing, shots and shakes carry over from one frame to the next, so the
 * order of calls within those tests matters.
 */
#include "morva/morva-world/camera/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morva::world {
namespace {

// Yaw, pitch and fov are in radians here, unlike the degrees of the script requests.
CameraView perspective(Vec3 at, float yaw, float pitch, float fov = 1.0f) {
    return CameraView{0, 0.0f, at, yaw, pitch, fov};
}

TEST(CameraMath, ScreenRaysAndScreenPointsInvertEachOther) {
    struct Case {
        CameraView view;
        Viewport viewport;
    };
    const Case cases[] = {
        {perspective({1, 2, 3}, 0.4f, -0.2f), {800, 600}},
        {CameraView{1, 5.0f, {0, 10, 0}, 0.0f, -1.2f, 1.0f}, {640, 480}},
        {perspective({0, 0, 0}, -2.0f, 0.5f, 1.3f), {0, 0}},
    };
    for (const Case& c : cases) {
        // A viewport of no size is treated as 1 by 1 pixel, so the third case must work without
        // dividing by zero.
        float w = std::max(c.viewport.width, 1.0f), h = std::max(c.viewport.height, 1.0f);
        auto [origin, direction] = screen_ray(c.view, c.viewport, w / 2, h / 2);
        CameraBasis b = camera_basis(c.view.yaw, c.view.pitch);
        // The ray through the middle pixel has to start at the camera and run along its forward
        // axis.
        EXPECT_NEAR(origin.x, c.view.position.x, 1e-5);
        EXPECT_NEAR(direction.x, b.forward.x, 1e-5);
        EXPECT_NEAR(direction.y, b.forward.y, 1e-5);
        for (auto [px, py] : {std::pair{0.25f, 0.75f}, std::pair{0.9f, 0.1f}}) {
            auto [o, d] = screen_ray(c.view, c.viewport, px * w, py * h);
            // Goes 7 units along the ray and projects that point back; it must land on the pixel
            // the ray came from, here to a hundredth of a pixel.
            Vec3 point{o.x + d.x * 7, o.y + d.y * 7, o.z + d.z * 7};
            ScreenPoint s = world_to_screen(c.view, c.viewport, point);
            EXPECT_NEAR(s.x, px * w, 1e-2) << px;
            EXPECT_NEAR(s.y, py * h, 1e-2) << py;
            EXPECT_TRUE(s.visible);
        }
    }
    // With yaw and pitch 0 the camera looks along negative z, so the point at z = 5 lies behind it
    // and gets a negative depth.
    CameraView v = perspective({0, 0, 0}, 0, 0);
    ScreenPoint behind = world_to_screen(v, {800, 600}, {0, 0, 5});
    EXPECT_LT(behind.depth, 0.0f);
    EXPECT_FALSE(behind.visible);
    // A point at the camera itself has depth 0, where a perspective division has no result; the
    // centre of the screen is expected, marked as not visible.
    ScreenPoint at = world_to_screen(v, {800, 600}, {0, 0, 0});
    EXPECT_EQ(at.depth, 0.0f);
    EXPECT_FLOAT_EQ(at.x, 400.0f);
    EXPECT_FALSE(at.visible);
}

TEST(CameraMath, BlendsEaseAndTurnTheShortWay) {
    CameraShot shot;
    shot.from = perspective({0, 0, 0}, 3.0f, 0.0f);
    shot.kind = 0;
    shot.target_yaw = -3.0f;
    shot.target_position = {10, 0, 0};
    shot.start = 1000;
    shot.duration = 1000;
    CameraView base = perspective({0, 0, 0}, 0, 0, 0.8f);
    CameraView half = blend_shot(shot, base, std::nullopt, 1500);
    // From 3.0 to -3.0 the short way is about +0.283 radians, not -6, and half of it ends at π.
    // The absolute value is compared because π and -π are the same heading.
    EXPECT_NEAR(std::fabs(half.yaw), 3.1415927f, 1e-5) << "through π, not through 0";
    EXPECT_NEAR(half.position.x, 5.0f, 1e-5);
    // Halfway between the shot's starting fov of 1.0 and the base view's 0.8.
    EXPECT_NEAR(half.fov, 0.9f, 1e-5) << "the base fov without an override";
    struct Case {
        Ease ease;
        float at_quarter;
    };
    // Time 1250 is a quarter of the way. The values are cubic: ease_in gives 0.25³ = 0.015625,
    // ease_out 1 - 0.75³, and ease_in_out 4 × 0.25³ = 0.0625.
    for (Case c : {Case{Ease::linear, 0.25f}, Case{Ease::ease_in, 0.015625f},
                   Case{Ease::ease_out, 1.0f - 0.421875f}, Case{Ease::ease_in_out, 0.0625f}}) {
        shot.ease = c.ease;
        EXPECT_NEAR(blend_shot(shot, base, std::nullopt, 1250).position.x, 10 * c.at_quarter, 1e-4);
    }
    // Without a duration the shot is at its target at once, even at time 0, which lies before its
    // start of 1000.
    shot.duration = 0;
    EXPECT_EQ(blend_shot(shot, base, std::nullopt, 0).position.x, 10.0f);
}

TEST(CameraMath, FollowShotsPlaceTurnAndFit) {
    CameraShot follow_shot;
    follow_shot.kind = 2;
    struct Case {
        const char* name;
        FollowSettings settings;
        std::vector<FollowTarget> targets;
        Vec3 position;
        float yaw, pitch, distance;
    };
    FollowSettings plain{{0, 3, 8}, {0, 0, 0}, 0, 0, 0, false, false};
    FollowSettings relative = plain;
    relative.relative = true;
    FollowSettings fit = plain;
    fit.fit = true;
    fit.margin = 0.15f;
    FollowSettings fit_wide = fit;
    fit_wide.margin = 0;
    const float half_pi = 1.5707964f;
    // The plain offset {0, 3, 8} is √73 = 8.544 long. In the relative case the target's yaw of a
    // quarter turn swings it to {8, 3, 0}. For "fit", the half width is 5 plus a reach of 0.5;
    // divided by tan(0.5) × 800/600 × (1 - 2 × 0.15), that gives 10.787. "Fit wide" has no margin:
    // 20.5 / 0.7284 = 28.14.
    const Case cases[] = {
        {"offset", plain, {{{0, 0, 0}, 0, 0}}, {0, 3, 8}, 0, -std::atan(3.0f / 8), 8.544f},
        {"relative",
         relative,
         {{{0, 0, 0}, 0, half_pi}},
         {8, 3, 0},
         half_pi,
         -std::atan(3.0f / 8),
         8.544f},
        {"fit", fit, {{{0, 0, 0}, 0.5f, 0}, {{10, 0, 0}, 0.5f, 0}}, {}, 0, 0, 10.787f},
        {"fit wide", fit_wide, {{{0, 0, 0}, 0.5f, 0}, {{40, 0, 0}, 0.5f, 0}}, {}, 0, 0, 28.14f},
    };
    for (const Case& c : cases) {
        FollowState state;
        state.settings = c.settings;
        state.targets = c.targets;
        auto view = follow_camera(state, follow_shot, {800, 600},
                                  std::numeric_limits<float>::infinity(), 1.0f);
        ASSERT_TRUE(view) << c.name;
        // The midpoint of the first and last target; it stands for the centre only because no case
        // has more than two targets, all at y and z 0.
        Vec3 centre{(c.targets.front().position.x + c.targets.back().position.x) / 2, 0, 0};
        Vec3 d{view->position.x - centre.x, view->position.y, view->position.z};
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), c.distance, 5e-3) << c.name;
        // Fit cases are judged by distance alone; the position and angles in their rows are
        // placeholders.
        if (c.settings.fit) continue;
        EXPECT_NEAR(view->position.x, c.position.x, 1e-4) << c.name;
        EXPECT_NEAR(view->position.z, c.position.z, 1e-4) << c.name;
        EXPECT_NEAR(view->yaw, c.yaw, 1e-5) << c.name;
        EXPECT_NEAR(view->pitch, c.pitch, 1e-5) << c.name;
    }
}

TEST(CameraMath, SmoothingLagsButAJumpIsFollowedAtOnce) {
    CameraShot shot;
    shot.kind = 2;
    FollowState state;
    state.settings = FollowSettings{{0, 0, 5}, {}, 0, 0, 0.5f, false, false};
    state.targets = {{{0, 0, 0}, 0, 0}};
    // Settles the state on the first target, so the next call has an earlier position to lag
    // behind.
    follow_camera(state, shot, {800, 600}, std::numeric_limits<float>::infinity(), 1.0f);
    state.targets = {{{2, 0, 0}, 0, 0}};
    auto lagging = follow_camera(state, shot, {800, 600}, 0.05f, 1.0f);
    EXPECT_GT(lagging->position.x, 0.0f);
    EXPECT_LT(lagging->position.x, 2.0f);
    // The offset has no x part, so the camera's x equals the target's once it has caught up. A
    // move of 2 is smoothed, while this one of 28 is taken in a single step.
    state.targets = {{{30, 0, 0}, 0, 0}};
    auto jumped = follow_camera(state, shot, {800, 600}, 0.05f, 1.0f);
    EXPECT_FLOAT_EQ(jumped->position.x, 30.0f);
}

TEST(CameraMath, FramesEndReturnShotsAndDecayShakes) {
    CameraRig rig;
    int outputs = 0;
    CameraView shown;
    CameraRigCallbacks callbacks{[](const CameraFrameContext&, float, bool) {
                                     return perspective({1, 1, 1}, 0, 0);
                                 },
                                 [](const CameraView& v) { return v; },
                                 [&](const CameraView& v) {
                                     ++outputs;
                                     shown = v;
                                 }};
    CameraShot back;
    back.kind = 3;
    back.duration = 0;
    rig.shot = back;
    camera_frame(rig, {1000, {800, 600}}, callbacks);
    EXPECT_FALSE(rig.shot) << "a return shot of duration 0 ends on its first frame";
    EXPECT_EQ(shown.position, (Vec3{1, 1, 1}));
    // The two times add up to an end at 1500: the frame at 1100 still shakes, and the one at 1600
    // switches the shake off.
    rig.shake = CameraShake{true, 500, 1000, 1.0f};
    camera_frame(rig, {1100, {800, 600}}, callbacks);
    EXPECT_NE(shown.position, (Vec3{1, 1, 1}));
    EXPECT_EQ(rig.last_view.position, (Vec3{1, 1, 1})) << "the last view carries no shake";
    camera_frame(rig, {1600, {800, 600}}, callbacks);
    EXPECT_FALSE(rig.shake.active);
    // Each of the three frames hands over exactly one view, including those on which a shot or
    // shake ends.
    EXPECT_EQ(outputs, 3);
}

}  // namespace
}  // namespace morva::world
