/*
 * Checks when an entity may be driven by control input and when a driven one may skip its movement
 * step. The tests run a small character world tick by tick and watch the Still record: its
 * presence means rest, and its tick tells whether the step ran again or was skipped. The last test
 * calls the rest check directly with hand-made values.
 */
#include "morva/morva-world/input/input_check.h"
#include "morva/morva-world/scene/driven.h"

#include <gtest/gtest.h>

#include "morva/morva-world/tests/character_world.h"

namespace morva::world::scene {
namespace {

using world::testing::CharacterWorld;

/// Drives the entity once per tick with the input, stepping physics between ticks.
void drive_ticks(CharacterWorld& w, ScriptId id, const ControlInput& input, int ticks) {
    for (int i = 0; i < ticks; ++i) {
        drive_entity(w.world, id, input);
        w.tick({});
    }
}

TEST(Driven, OnlyPreparedEntitiesAreDriven) {
    CharacterWorld w;
    const ScriptId player = w.join();
    // A joined player is refused: only an entity with a Transform and no character body yet can be
    // made driven.
    EXPECT_FALSE(make_driven(w.world, player));
    const ScriptId bare = w.spawn_bare();
    EXPECT_FALSE(make_driven(w.world, bare)) << "no Transform";
    w.put(bare, Transform{{3, 0.91f, 0}, {}});
    EXPECT_TRUE(make_driven(w.world, bare));
    EXPECT_FALSE(make_driven(w.world, bare)) << "already has a character body";
    EXPECT_NE(w.get<Driven>(bare), nullptr);
    const ScriptId other = w.spawn_bare();
    w.put(other, Transform{{6, 0.91f, 0}, {}});
    ControlInput walk;
    walk.stick = {0, -1};
    // Input alone must not prepare an entity, even one that has a Transform.
    drive_entity(w.world, other, walk);
    EXPECT_EQ(w.get<Driven>(other), nullptr) << "never made driven";
}

TEST(Driven, RestsUnderAStillInputAndWakesOnChanges) {
    CharacterWorld w;
    const ScriptId npc = w.spawn_bare();
    w.put(npc, Transform{{3, 0.91f, 0}, {}});
    ASSERT_TRUE(make_driven(w.world, npc));
    const ControlInput still{};
    drive_ticks(w, npc, still, 20);
    ASSERT_NE(w.get<Still>(npc), nullptr) << "a grounded NPC with no input comes to rest";
    // The tick of this record is the probe for the steps below: unchanged means skipped, larger
    // means the step ran and rest was recorded anew.
    const std::uint32_t rested = w.get<Still>(npc)->tick;

    drive_ticks(w, npc, still, 5);
    EXPECT_EQ(w.get<Still>(npc)->tick, rested) << "skipped: the rest record stays as it was";

    // A new body anywhere wakes it: the step runs again and rests anew.
    w.part({20, 0.5f, 20}, {1, 1, 1});
    drive_ticks(w, npc, still, 1);
    ASSERT_NE(w.get<Still>(npc), nullptr);
    EXPECT_GT(w.get<Still>(npc)->tick, rested);

    // Walking is never rest.
    ControlInput walk;
    walk.stick = {0, -1};
    drive_ticks(w, npc, walk, 3);
    EXPECT_EQ(w.get<Still>(npc), nullptr);
    // The stored input is the sanitized one, so the comparison needs the same treatment.
    EXPECT_EQ(w.get<Driven>(npc)->input, sanitize_input(walk));

    // At rest again, it still moves for real once every 30 ticks.
    drive_ticks(w, npc, still, 20);
    ASSERT_NE(w.get<Still>(npc), nullptr);
    const std::uint32_t again = w.get<Still>(npc)->tick;
    // 31 ticks are enough to include one forced step, wherever in the 30-tick cycle the count
    // begins.
    drive_ticks(w, npc, still, 31);
    EXPECT_GT(w.get<Still>(npc)->tick, again);
}

TEST(Driven, RestIsDisturbedByNearbyMovementOnly) {
    CharacterWorld w;
    const std::uint64_t changes = w.world.body_changes;
    w.world.tick = 40;
    // Rest began at tick 20 and it is now 40: 20 ticks is under the limit of 30. With rest from
    // tick 10, the limit is reached.
    EXPECT_TRUE(rest_undisturbed(w.world, changes, 20, {0, 0, 0}, 3));
    EXPECT_FALSE(rest_undisturbed(w.world, changes, 10, {0, 0, 0}, 3)) << "30 ticks ago";
    EXPECT_FALSE(rest_undisturbed(w.world, changes + 1, 20, {0, 0, 0}, 3));
    w.world.pending_moved_boxes.push_back(Box{{3, 0, 0}, {4, 1, 1}});
    // The box's nearest point to the origin is (3, 0, 0), and a distance equal to the reach counts
    // as near. Half a metre back along z, the distance is about 3.04 and rest holds.
    EXPECT_FALSE(rest_undisturbed(w.world, changes, 20, {0, 0, 0}, 3)) << "exactly 3 m away";
    EXPECT_TRUE(rest_undisturbed(w.world, changes, 20, {0, 0, -0.5f}, 3));
}

}  // namespace
}  // namespace morva::world::scene
