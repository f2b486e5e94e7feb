// Beams on a real physics world through mirrors, receivers, ignored bodies and blockers, with
// each ending.

#include "morva/morva-world/queries/beam_trace.h"

#include <gtest/gtest.h>

namespace morva::world {
namespace {

// A fresh physics world and beam map for one scene. A body made by `box` has no map entry, so it
// blocks the beam until a test gives it one.
struct Bench {
    std::unique_ptr<physics::PhysicsWorld> world = physics::new_physics_world();
    BeamMap map;
    BodyHandle box(Vec3 at, Vec3 half) {
        return world->add_fixed_body(physics::BoxShape{half}, at, physics::Quat{});
    }
    BodyHandle mirror(Vec3 at, Vec3 facing, bool two_sided = false) {
        // Thin along x: a mirror centred at x = 5 has its faces at 4.9 and 5.1.
        BodyHandle b = box(at, {0.1f, 1, 1});
        map[b] = BeamBody{0, two_sided, facing};
        return b;
    }
    BeamPath trace(Vec3 from, Vec3 dir, float range = 50, std::uint32_t bounces = 8,
                   std::optional<BodyHandle> source = std::nullopt) {
        // The bodies are fixed and the step has no length, so nothing moves before the trace.
        world->step_physics(0.0f);
        return trace_beam(BeamContext{*world, map, source}, from, dir, range, bounces);
    }
};

TEST(BeamTrace, RangeReceiverBlockerAndIgnoredBodies) {
    Bench b;
    // The direction has length 3, yet the beam ends at 40, not 120: its length does not scale the
    // range.
    BeamPath open = b.trace({0, 0, 0}, {3, 0, 0}, 40);
    EXPECT_EQ(open.ending, BeamEnding::Range);
    EXPECT_EQ(open.points, (std::vector<Vec3>{{0, 0, 0}, {40, 0, 0}}));
    EXPECT_EQ(open.distance, 40.0f);
    EXPECT_FALSE(open.hit);
    // The range is held to 0 to 2000 at both ends.
    EXPECT_EQ(b.trace({0, 0, 0}, {1, 0, 0}, 5000).distance, 2000.0f);
    EXPECT_EQ(b.trace({0, 0, 0}, {1, 0, 0}, -3).distance, 0.0f);
    // A zero direction still yields a path with two points.
    BeamPath bad = b.trace({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(bad.points.size(), 2u);
    EXPECT_EQ(bad.ending, BeamEnding::Range);

    BodyHandle ghost = b.box({3, 0, 0}, {0.5f, 0.5f, 0.5f});
    b.map[ghost] = BeamBody{3};
    BodyHandle target = b.box({8, 0, 0}, {0.5f, 0.5f, 0.5f});
    b.map[target] = BeamBody{1};
    BeamPath got = b.trace({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(got.ending, BeamEnding::Receiver);
    EXPECT_EQ(got.hit, target);
    // The beam passes the ignored body at x = 3 and stops at the target's near face, 8 - 0.5 =
    // 7.5.
    EXPECT_NEAR(got.distance, 7.5f, 1e-4f);
    // Without its entry the same body is a plain blocker.
    b.map.erase(target);
    EXPECT_EQ(b.trace({0, 0, 0}, {1, 0, 0}).ending, BeamEnding::Blocker);
}

TEST(BeamTrace, MirrorsReflectBackToTheSourceOrBlockFromBehindAndAtTheEdge) {
    Bench b;
    BodyHandle source = b.box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    BodyHandle m = b.mirror({5, 0, 0}, {-1, 0, 0});
    // The first ray starts inside the source and never strikes it; the reflection does.
    BeamPath back = b.trace({0, 0, 0}, {1, 0, 0}, 50, 8, source);
    EXPECT_EQ(back.ending, BeamEnding::Source);
    ASSERT_EQ(back.mirrors.size(), 1u);
    EXPECT_EQ(back.mirrors[0].body, m);
    EXPECT_NEAR(back.mirrors[0].position.x, 4.9f, 1e-4f);
    // Out to the mirror's face at 4.9, then back to the source's face at 0.5, which is 4.4 more.
    EXPECT_NEAR(back.distance, 4.9f + 4.4f, 1e-3f);
    EXPECT_EQ(back.points.size(), 3u);

    Bench behind;
    // This mirror faces away from the beam and is one-sided, so it is struck from behind.
    behind.mirror({5, 0, 0}, {1, 0, 0});
    EXPECT_EQ(behind.trace({0, 0, 0}, {1, 0, 0}).ending, BeamEnding::Blocker);
    Bench both;
    both.mirror({5, 0, 0}, {1, 0, 0}, true);
    BeamPath turned = both.trace({0, 0, 0}, {1, 0, 0}, 20);
    EXPECT_EQ(turned.ending, BeamEnding::Range);
    EXPECT_EQ(turned.mirrors.size(), 1u);
    // The recorded normal is the one reflected on, so the given {1, 0, 0} comes back turned
    // towards the beam.
    EXPECT_EQ(turned.mirrors[0].facing, (Vec3{-1, 0, 0}));
    Bench edge;
    // The facing lies 45 degrees off the struck face, which looks along -x.
    edge.mirror({5, 0, 0}, {-0.7f, 0.7f, 0});
    EXPECT_EQ(edge.trace({0, 0, 0}, {1, 0, 0}).ending, BeamEnding::Blocker);
    Bench flat;
    flat.mirror({5, 0, 0}, {0, 0, 0});  // no facing to reflect on
    EXPECT_EQ(flat.trace({0, 0, 0}, {1, 0, 0}).ending, BeamEnding::Blocker);
}

TEST(BeamTrace, FacingMirrorsLoopUnlessTheBounceLimitComesFirst) {
    Bench b;
    b.mirror({5, 0, 0}, {-1, 0, 0});
    b.mirror({-5, 0, 0}, {1, 0, 0});
    // The beam strikes the mirror at 5, then the one at -5, then returns to the first in the same
    // direction, which closes the loop with two reflections recorded. The third strike comes after
    // 4.9 + 9.8 + 9.8 = 24.5 m, well within the range.
    BeamPath loop = b.trace({0, 0, 0}, {1, 0, 0}, 500, 100);
    EXPECT_EQ(loop.ending, BeamEnding::Loop);
    EXPECT_EQ(loop.mirrors.size(), 2u);
    // One reflection is allowed, so the second mirror ends the beam before a loop can form.
    BeamPath capped = b.trace({0, 0, 0}, {1, 0, 0}, 500, 1);
    EXPECT_EQ(capped.ending, BeamEnding::Bounces);
    EXPECT_EQ(capped.mirrors.size(), 1u);
    EXPECT_STREQ(beam_ending_name(BeamEnding::Loop), "loop");
}

}  // namespace
}  // namespace morva::world
