/*
 * Drives record_copy_name through a rename and a takeover, and checks that the lookups by name and
 * by id stay exact inverses.
 */
#include "morva/morva-world/scene/scene_copies.h"

#include <gtest/gtest.h>

#include "morva/morva-world/folders/copy_ids.h"

namespace morva::world::scene {
namespace {

TEST(SceneCopies, EachNameOneIdAndEachIdOneName) {
    World world;
    for (ScriptId id : {7u, 8u}) ASSERT_TRUE(spawn_with_id(world, id).has_value());
    record_copy_name(world, 7, "door#1");
    EXPECT_EQ(entity_by_name(world, "door#1"), 7u);
    EXPECT_EQ(entity_name(world, 7), "door#1");
    record_copy_name(world, 7, "door#2");
    EXPECT_EQ(entity_by_name(world, "door#1"), std::nullopt);
    // Entity 8 takes the name over from entity 7, so 7 is left nameless and each map holds one
    // entry.
    record_copy_name(world, 8, "door#2");
    EXPECT_EQ(entity_by_name(world, "door#2"), 8u);
    EXPECT_EQ(entity_name(world, 7), std::nullopt);
    const CopyIds& ids = *world.store.resource<CopyIds>();
    EXPECT_EQ(ids.by_id.size(), 1u);
    EXPECT_EQ(ids.by_name.size(), 1u);
}

}  // namespace
}  // namespace morva::world::scene
