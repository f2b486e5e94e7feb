// The "tweens" system poses tweening parts from world time and ends finished one-way tweens
// with `TweenDone`, found by its handle; the replica hook gives the same poses at any time.
#include "morva/morva-blocks/runtime/tweens/tween_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/effects/effects_block.h"
#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/reads/effects_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::blocks {
namespace {

using namespace world::testing;

// A linear tween from the origin to (10, 0, 0) over `seconds` from world time 1, with the given
// mode.
ValueList straight(TweenMode mode, double seconds = 2) {
    TweenRecord r;
    r.to_position = {10, 0, 0};
    r.moves = true;
    r.seconds = seconds;
    r.ease = static_cast<std::uint8_t>(Ease::linear);
    r.mode = static_cast<std::uint8_t>(mode);
    r.started = 1;
    return record_values(r);
}

// A world of the core blocks and the effects block with its system and hook, at 20 ticks a
// second.
world::World effects_world(bool mirror = false) {
    BlockDescriptor effects = declare_effects_block();
    bind_declarations(std::span<BlockDescriptor>(&effects, 1), block_behaviours());
    return core_world({std::move(effects)}, world::WorldOptions{0, 20, 8, mirror});
}

struct TweenWorld {
    world::World w;
    world::KindIndex tween;

    explicit TweenWorld(bool mirror = false) : w(effects_world(mirror)), tween(kind(w, "Tween")) {}
    void part(world::ScriptId id, const ValueList& values, schema::Vec3 at = {}) {
        spawn(w, id);
        world::set_component(w, id, kind(w, "Transform"),
                             {V(at.x, at.y, at.z), F(0), R(0, 0, 0, 1)});
        world::set_component(w, id, tween, values);
    }
    schema::Vec3 position(world::ScriptId id) { return *world::position_of(w, id); }
};

TEST(TweenSystem, PosesFromWorldTimeAndEndsOnce) {
    struct Case {
        const char* what;
        TweenMode mode;
        double seconds;
        std::uint32_t tick;  // world time = tick / 20 s
        float x;
        bool kept;
    };
    const Case cases[] = {
        {"before the start", TweenMode::once, 2, 10, 0, true},
        {"half way", TweenMode::once, 2, 40, 5, true},
        {"once ends on the target", TweenMode::once, 2, 60, 10, false},
        {"once past its end", TweenMode::once, 2, 90, 10, false},
        {"a loop keeps going", TweenMode::loop, 2, 80, 5, true},
        {"a length that is no number counts as the shortest", TweenMode::once, nan, 22, 10, false},
    };
    for (const Case& c : cases) {
        TweenWorld t;
        t.part(3, straight(c.mode, c.seconds));
        t.w.tick = c.tick;
        world::run_block_systems(t.w, 0);
        EXPECT_NEAR(t.position(3).x, c.x, 1e-4) << c.what;
        EXPECT_EQ(world::has_component(t.w, 3, t.tween), c.kept) << c.what;
        ASSERT_EQ(t.w.events.size(), c.kept ? 0u : 1u) << c.what;
        if (!c.kept) {
            EXPECT_TRUE(effects_context(t.w)->tween_done.matches(t.w.events[0])) << c.what;
            EXPECT_EQ(read_record<TweenDone>(t.w.events[0].payload), TweenDone{3}) << c.what;
        }
    }
}

TEST(TweenSystem, MirrorsAreLeftAlone) {
    TweenWorld t(true);
    t.part(3, straight(TweenMode::once));
    t.w.tick = 40;
    tween_system(t.w);
    EXPECT_EQ(t.position(3).x, 0.0f);
}

TEST(TweenSystem, ReplicaHookPosesAtAnyTime) {
    TweenWorld t;
    t.part(7, straight(TweenMode::once));
    // A turn-only tween keeps its part's position.
    TweenRecord turn;
    turn.turn = static_cast<std::uint8_t>(TweenTurn::yaw);
    turn.yaw = 3.14159265;
    turn.seconds = 2;
    turn.ease = static_cast<std::uint8_t>(Ease::linear);
    turn.started = 1;
    t.part(4, record_values(turn), {5, 1, 5});
    ASSERT_TRUE(block_entry(t.w, "effects")->descriptor.poses_at);
    const std::vector<PartPose> poses = block_entry(t.w, "effects")->descriptor.poses_at(t.w, 2.0);
    ASSERT_EQ(poses.size(), 2u);
    EXPECT_EQ(poses[0].body, 4u);  // ascending ids
    EXPECT_EQ(poses[0].position, (schema::Vec3{5, 1, 5}));
    EXPECT_NEAR(poses[0].rotation.y, std::sin(3.14159265 / 4), 1e-4);
    EXPECT_EQ(poses[1].body, 7u);
    EXPECT_NEAR(poses[1].position.x, 5.0f, 1e-4);
    // The system leaves the parts where the hook says for the same time.
    t.w.tick = 40;
    tween_system(t.w);
    EXPECT_NEAR(t.position(7).x, poses[1].position.x, 1e-6);
}

}  // namespace
}  // namespace morva::blocks
