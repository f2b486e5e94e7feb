// A loot drop laid out as pickups through a stand-in pickups block, and loot table entries.
#include "morva/morva-blocks/blocks/loot/reads/loot_reads.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/new_world.h"

namespace morva::blocks {
namespace {

// A world whose pickups block's `spawn` makes an entity for every item but "rock", and records
// where it was asked to put each pickup.
std::vector<schema::Vec3> places;

// With `with_pickups` false the world gets no block configs at all, which is how the test below
// reaches the path without a spawn handle.
world::World pickups_world(bool with_pickups) {
    std::vector<BlockConfig> configs;
    if (with_pickups) {
        BlockDescriptor d;
        d.name = "pickups";
        d.functions.push_back(BlockFunction{
            FieldType::entity(),
            "spawn",
            {param("item", FieldType::string(32)), param("count", FieldType::integer(1, 999)),
             param("position", FieldType::vector3()), param("owner", FieldType::entity())},
            [](world::World& w, ValueList args) -> BlockCallResult {
                // Recorded before the "rock" refusal, so `places` also holds the spots of failed
                // spawns. Index 2 is the position, so this relies on the argument order used by
                // `drop_as_pickups`.
                places.push_back(*args[2].as_vec3());
                if (*args[0].as_str() == "rock") return std::unexpected(std::string("no"));
                return Value::entity(*world::allocate_script_id(w));
            },
            {}});
        configs.push_back(world::block_config_defaults(std::move(d)));
    }
    return std::move(*world::new_world({}, std::move(configs), nullptr));
}

TEST(LootReads, DropsOnACircleAndKeepsWhatItCouldNotSpawn) {
    // `places` is shared by the whole file and only ever appended to, so it must be emptied before
    // its size is checked.
    places.clear();
    world::World world = pickups_world(true);
    // The refused item sits in the middle to show that the drop goes on after a failure.
    const std::vector<std::pair<std::string, std::int64_t>> pairs = {
        {"gem", 1}, {"rock", 2}, {"coin", 5}};
    const auto spawn = world::find_bound_function(world, "pickups", "spawn");
    ASSERT_TRUE(spawn);
    const DropResult drop =
        drop_as_pickups(world, spawn, pairs, {1, 2, 3}, Value::entity(std::nullopt));
    EXPECT_EQ(drop.pickups.size(), 2u);
    EXPECT_EQ(drop.left, (std::vector<std::pair<std::string, std::int64_t>>{{"rock", 2}}));
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], (schema::Vec3{1, 2, 3}));
    // The angle follows the pair's index, not the number of pickups made: "coin" is at i = 2 and
    // so at 4.8 rad, although "rock" before it failed. The tolerance allows for the narrowing to
    // float.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NEAR(places[i].x, 1 + 0.6 * std::cos(2.4 * i), 1e-5);
        EXPECT_NEAR(places[i].z, 3 + 0.6 * std::sin(2.4 * i), 1e-5);
        EXPECT_EQ(places[i].y, 2);
    }

    // Without the block there is no function to find, so the three pairs are expected back in
    // `left`.
    world::World bare = pickups_world(false);
    const DropResult none =
        drop_as_pickups(bare, world::find_bound_function(bare, "pickups", "spawn"), pairs,
                        {0, 0, 0}, Value::entity(std::nullopt));
    EXPECT_TRUE(none.pickups.empty());
    EXPECT_EQ(none.left.size(), 3u);
}

TEST(LootReads, LootEntries) {
    // The first row has weight 0 and `max` below `min`, the second belongs to another table, and
    // the third is short with an integer where the item text goes.
    const std::vector<ValueList> rows = {
        {Value::string("t"), Value::string("gem"), Value::integer(0), Value::integer(3),
         Value::integer(2)},
        {Value::string("u"), Value::string("x"), Value::integer(5), Value::integer(1),
         Value::integer(1)},
        {Value::string("t"), Value::integer(4)},
    };
    const std::vector<LootEntry> entries = loot_entries_of(rows, "t");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].item, "gem");
    // Weight 0 is raised to 1, and `max` 2 is raised to the row's `min` of 3.
    EXPECT_EQ(entries[0].weight, 1);
    EXPECT_EQ(entries[0].min, 3);
    EXPECT_EQ(entries[0].max, 3);
    // The misplaced integer 4 is not taken as an item, and the missing columns keep their
    // defaults.
    EXPECT_EQ(entries[1].item, "");
    EXPECT_EQ(entries[1].weight, 1);
    EXPECT_EQ(entries[1].max, 1);
}

}  // namespace
}  // namespace morva::blocks
