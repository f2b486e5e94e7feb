/*
 * Exercises the request queue from the script's side: what is clamped, what is refused, how
 * requests are numbered and what survives a refusal. Single requests run through `queue_one` in a
 * world of their own, while the tests of the queue limit and the follow targets keep one world,
 * because they depend on what earlier calls left behind. The last two tests cover the readers:
 * which source supplies the camera mode, and when a point can be placed on the screen.
 */
#include "morva/morva-world/camera/requests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-world/camera/mode.h"
#include "morva/morva-world/tests/character_world.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

namespace cr = camera_request;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// What the queue holds last, or the refusal.
struct Outcome {
    std::optional<CameraRequest> queued;
    std::string error;
};
// A new world for each request makes the number predictable: 1 when accepted. When refused, the
// counter must still be 0 and the queue empty, which proves that nothing was half done.
Outcome queue_one(CameraRequest request) {
    World world = testing::engine_world();
    auto done = queue_camera_shot(world, std::move(request));
    if (!done) {
        EXPECT_EQ(world.camera.sequence, 0u);
        EXPECT_TRUE(world.camera.queue.empty());
        return {std::nullopt, done.error().to_string()};
    }
    EXPECT_EQ(*done, 1u);
    return {world.camera.queue.back().request, ""};
}

TEST(CameraRequests, ChecksAndClampsEachVariant) {
    struct Case {
        const char* what;
        CameraRequest in;
        std::optional<CameraRequest> out;  // none: refused with `error`
        const char* error = "";
    };
    // The rows are aggregates in declaration order, so a `MoveTo` lists look point, fov, position,
    // duration and ease. Its fov of 5 rises to 20 and the 500 of the "look at" row falls to 100,
    // while the duration of 99 becomes 30. An infinite number is clamped like any other, but an
    // infinite coordinate is refused. The ease byte passes through unchanged.
    const Case cases[] = {
        {"shake clamped", cr::Shake{3, 5}, cr::Shake{1, 2}},
        {"shake below", cr::Shake{-1, -inf}, cr::Shake{0, 0}},
        {"shake NaN", cr::Shake{0.5f, nan}, std::nullopt, "expected a number, got NaN"},
        {"move to", cr::MoveTo{Vec3{0, 1, 2}, 5.0f, {1, 2, 3}, 99, 4},
         cr::MoveTo{Vec3{0, 1, 2}, 20.0f, {1, 2, 3}, 30, 4}},
        {"move to infinite point", cr::MoveTo{std::nullopt, nan, {inf, 0, 0}, 1, 0}, std::nullopt,
         "expected a finite point"},
        {"move to bad look point first", cr::MoveTo{Vec3{0, nan, 0}, nan, {0, 0, 0}, 1, 0},
         std::nullopt, "expected a finite point"},
        {"move to NaN fov", cr::MoveTo{std::nullopt, nan, {0, 0, 0}, 1, 0}, std::nullopt,
         "expected a number, got NaN"},
        {"look at", cr::LookAt{500.0f, {1, 1, 1}, -3, 2}, cr::LookAt{100.0f, {1, 1, 1}, 0, 2}},
        {"look at no fov", cr::LookAt{std::nullopt, {1, 1, 1}, 3, 1},
         cr::LookAt{std::nullopt, {1, 1, 1}, 3, 1}},
        {"follow", cr::Follow{50.0f, {0, 2, 5}, {0, 1, 0}, 1, 3, 2, 40, 1, 1, 3},
         cr::Follow{50.0f, {0, 2, 5}, {0, 1, 0}, 0.4f, 2, 1, 30, 1, 1, 3}},
        {"follow points before NaN margin", cr::Follow{{}, {0, 0, 0}, {0, -inf, 0}, nan},
         std::nullopt, "expected a finite point"},
        {"follow NaN margin", cr::Follow{{}, {0, 0, 0}, {0, 0, 0}, nan}, std::nullopt,
         "expected a number, got NaN"},
        {"return", cr::ReturnToPlayer{31, 2}, cr::ReturnToPlayer{30, 2}},
        {"return NaN", cr::ReturnToPlayer{nan, 2}, std::nullopt, "expected a number, got NaN"},
    };
    for (const auto& c : cases) {
        const Outcome got = queue_one(c.in);
        // Refused rows compare two empty optionals, so a NaN is never compared with itself, which
        // would count as different.
        EXPECT_EQ(got.queued, c.out) << c.what;
        EXPECT_EQ(got.error, c.error) << c.what;
    }
}

TEST(CameraRequests, TheQueueKeepsTheNewestSixteenAndNeverNumbersZero) {
    World world = testing::engine_world();
    // One request more than the queue holds: number 1 is dropped, and 2 to 17 remain in order.
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(queue_camera_shot(world, cr::Shake{0.1f, 0.1f}));
    ASSERT_EQ(world.camera.queue.size(), 16u);
    EXPECT_EQ(world.camera.queue.front().sequence, 2u);
    EXPECT_EQ(world.camera.queue.back().sequence, 17u);

    // Puts the counter at its largest value so that the next request has to wrap, and the wrap
    // must skip 0.
    world.camera.sequence = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(*queue_camera_shot(world, cr::ReturnToPlayer{1, 0}), 1u);
}

TEST(CameraRequests, FollowTargetsChangeOnlyWithAnAcceptedRequest) {
    World world = testing::engine_world();
    ASSERT_EQ(*camera_follow(world, {7, 8}, cr::Follow{}), 1u);
    EXPECT_EQ(world.camera.follow_targets, (std::vector<ScriptId>{7, 8}));
    EXPECT_TRUE(std::holds_alternative<cr::Follow>(world.camera.queue.back().request));

    struct Case {
        std::vector<ScriptId> targets;
        cr::Follow request;
        const char* error;
    };
    const Case cases[] = {
        {{}, {}, "expected 1 to 32 entities, got 0"},
        {std::vector<ScriptId>(33, 1), {}, "expected 1 to 32 entities, got 33"},
        {{9}, cr::Follow{{}, {0, 0, 0}, {0, 0, 0}, nan}, "expected a number, got NaN"},
    };
    // All rows share the world with the accepted request above. The first two fail on the count,
    // the third only when its margin is checked; either way the targets {7, 8} and the number 1
    // must stand.
    for (const auto& c : cases) {
        auto done = camera_follow(world, c.targets, c.request);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().to_string(), c.error);
        EXPECT_EQ(world.camera.follow_targets, (std::vector<ScriptId>{7, 8}));
        EXPECT_EQ(world.camera.sequence, 1u);
    }
    // Exactly 32 is still accepted, and repeated ids are kept, not merged. Number 2 confirms that
    // the three refusals used none.
    EXPECT_EQ(*camera_follow(world, std::vector<ScriptId>(32, 3), cr::Follow{}), 2u);
    EXPECT_EQ(world.camera.follow_targets.size(), 32u);
}

TEST(CameraRequests, ModeFallsFromThePlayerToTheWorldToTheSettings) {
    testing::CharacterWorld w;
    const ScriptId p = w.join();
    // No override anywhere: the camera block's mode (third person by default).
    EXPECT_EQ(camera_mode(w.world, p), (std::pair<std::uint8_t, std::uint8_t>{0, 0}));
    w.world.camera.mode_override = 6;
    w.world.camera.mode_flag = 1;
    EXPECT_EQ(camera_mode(w.world, p), (std::pair<std::uint8_t, std::uint8_t>{6, 1}));
    // Without a player the first step is skipped and the world's override applies directly.
    EXPECT_EQ(camera_mode(w.world, std::nullopt), (std::pair<std::uint8_t, std::uint8_t>{6, 1}));
    // The player's own choice wins; "default" (cleared) falls back to the world's.
    ASSERT_FALSE(set_camera_mode(w.world, p, 3));
    // The flag is 0, not the world's 1, since it comes from the same source as the mode.
    EXPECT_EQ(camera_mode(w.world, p), (std::pair<std::uint8_t, std::uint8_t>{3, 0}));
    ASSERT_FALSE(set_camera_mode(w.world, p, std::nullopt));
    EXPECT_EQ(camera_mode(w.world, p), (std::pair<std::uint8_t, std::uint8_t>{6, 1}));
}

TEST(CameraRequests, WorldToScreenNeedsADrawnCamera) {
    World world = testing::engine_world();
    // The same point is asked for again below, so only the missing drawn camera can explain the
    // empty result.
    EXPECT_FALSE(world_to_screen(world, Vec3{0, 0, -5}));
    CameraView view;
    view.fov = 1.0f;
    world.camera.pose = DrawnCamera{view, {800, 600}};
    // The default view looks along negative z from the origin, which puts this point in the middle
    // of 800 by 600 at depth 5.
    const auto shown = world_to_screen(world, Vec3{0, 0, -5});
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->visible);
    EXPECT_FLOAT_EQ(shown->x, 400.0f);
    EXPECT_FLOAT_EQ(shown->y, 300.0f);
    EXPECT_FLOAT_EQ(shown->depth, 5.0f);
}

}  // namespace
}  // namespace morva::world
