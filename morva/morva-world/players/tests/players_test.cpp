// Player records: keys, lookups by entity and key, and the entity-life rules that concern
// players.

#include "morva/morva-world/players/players.h"

#include <gtest/gtest.h>

#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

using namespace testing;

TEST(Players, KeysCountFromOneAndAreNeverReused) {
    Players players;
    EXPECT_EQ(*insert_player(players, 10, "a", false), 1u);
    EXPECT_EQ(*insert_player(players, 11, "b", false), 2u);
    remove_player(players, 1);
    EXPECT_EQ(*insert_player(players, 12, "c", false), 3u);
    players.last_key = std::numeric_limits<PlayerKey>::max();
    auto full = insert_player(players, 13, "d", false);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().message(), "no player keys left");
    EXPECT_EQ(players.records.size(), 2u);
}

// The entity lookup answers as a walk of the map in key order would, whichever way the
// records were erased.
TEST(Players, LookupByEntityFollowsInsertsRemovalsAndMapEdits) {
    Players players;
    auto key_of = [&](ScriptId entity) -> std::optional<PlayerKey> {
        const auto* entry = find_player(players, entity);
        if (entry) {
            EXPECT_EQ(entry->second.entity, entity);
        }
        return entry ? std::optional(entry->first) : std::nullopt;
    };
    for (ScriptId e : {9u, 3u, 7u}) ASSERT_TRUE(insert_player(players, e, "p", false));
    EXPECT_EQ(key_of(9), 1u);
    EXPECT_EQ(key_of(3), 2u);
    EXPECT_EQ(key_of(7), 3u);
    EXPECT_FALSE(key_of(5));

    remove_player(players, 2);
    remove_player(players, 42);
    EXPECT_FALSE(key_of(3));
    EXPECT_EQ(key_of(7), 3u);

    // A record erased on the map itself.
    players.records.erase(1);
    EXPECT_FALSE(key_of(9));
    EXPECT_EQ(key_of(7), 3u);

    ASSERT_EQ(*insert_player(players, 5, "q", false), 4u);
    EXPECT_EQ(key_of(5), 4u);
    EXPECT_EQ(key_of(7), 3u);
    EXPECT_FALSE(key_of(9));

    // Two records of one entity: the first in key order answers, before and after a removal.
    ASSERT_EQ(*insert_player(players, 7, "again", false), 5u);
    EXPECT_EQ(key_of(7), 3u);
    remove_player(players, 3);
    EXPECT_EQ(key_of(7), 5u);
    EXPECT_EQ(key_of(5), 4u);
}

TEST(Players, LookupsByEntityAndKey) {
    World world;
    spawn(world, 5);
    for (ScriptId e : {9u, 3u, 7u}) ASSERT_TRUE(insert_player(world.players, e, "p", e == 7));
    world.players.records[2].away = 1;
    world.players.records[1].inputs.repeat.tick = 41;

    EXPECT_EQ(joined_player_ids(world), (std::vector<ScriptId>{3, 7, 9}));
    EXPECT_EQ(player_id_list(world), (std::vector<ScriptId>{9, 3, 7}));
    EXPECT_EQ(is_player(world, 3), (std::pair{true, PlayerKey{2}}));
    EXPECT_EQ(is_player(world, 5), (std::pair{false, PlayerKey{0}}));
    EXPECT_FALSE(player_entry(world, 5));
    EXPECT_EQ(player_character_id(world, 3), 7u);
    EXPECT_FALSE(player_character_id(world, 4));
    EXPECT_EQ(last_input_seq(world, 1), 41u);
    EXPECT_EQ(last_input_seq(world, 99), 0u);
    world.players.records[1].action_ids = {"run"};
    EXPECT_EQ(player_actions(world, 9), (std::vector<std::string>{"run"}));
    EXPECT_TRUE(player_actions(world, 5).empty());
}

}  // namespace
}  // namespace morva::world
