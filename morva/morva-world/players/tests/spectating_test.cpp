// Spectating with two or three players, and transform reads.

#include "morva/morva-world/players/spectating.h"

#include <gtest/gtest.h>

#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

TEST(Spectating, MovesPlayersInAndOutWithEvents) {
    World world = core_world();
    ScriptId a = join_player_entity(world, "A")->second;
    ScriptId b = join_fill_bot(world, 0)->second;
    ScriptId c = join_player_entity(world, "C")->second;
    spawn(world, 40);
    world.events.clear();

    EXPECT_TRUE(set_spectating(world, b, true));
    EXPECT_TRUE(set_spectating(world, a, true));
    EXPECT_EQ(spectator_ids(world), (std::vector<ScriptId>{a, b}));
    EXPECT_EQ(active_player_ids(world), (std::vector<ScriptId>{c}));
    EXPECT_EQ(player_mode(world, a), PlayerMode::Spectating);
    EXPECT_EQ(event_names(world),
              (std::vector<std::string>{"player_controller ModeChanged", "players Spectating",
                                        "player_controller ModeChanged", "players Spectating"}));
    world.events.clear();

    EXPECT_TRUE(set_spectating(world, a, true));  // already: nothing queued
    EXPECT_TRUE(world.events.empty());
    world.store.get_mut<Transform>(*entity_by_id(world, a))->position = {30, 0, 30};
    EXPECT_TRUE(set_spectating(world, a, false));
    EXPECT_EQ(event_names(world),
              (std::vector<std::string>{"player_controller ModeChanged", "spawning Spawned",
                                        "players Spectating"}));
    EXPECT_EQ(world.events.back().payload[1], Value::boolean(false));
    EXPECT_EQ(transform_of(world, a)->position.y, 2.0f);
    EXPECT_FALSE(set_spectating(world, 40, true));
    EXPECT_FALSE(set_spectating(world, 99, true));
    EXPECT_FALSE(transform_of(world, 40));
    EXPECT_FALSE(transform_of(world, 99));
}

TEST(Spectating, MirrorWorldListsPlayerHoldersAndRefusesChanges) {
    World world = core_world({}, WorldOptions{.mirror = true});
    for (ScriptId id : {5u, 3u, 9u}) {
        spawn(world, id);
        if (id != 9) world.store.insert(*entity_by_id(world, id), Player{});
    }
    world.store.insert(*entity_by_id(world, 5), ModeOf{PlayerMode::Spectating, true});
    EXPECT_EQ(player_ids(world), (std::vector<ScriptId>{3, 5}));
    EXPECT_EQ(spectator_ids(world), (std::vector<ScriptId>{5}));
    EXPECT_EQ(active_player_ids(world), (std::vector<ScriptId>{3}));
    EXPECT_FALSE(set_spectating(world, 3, true));
}

}  // namespace
}  // namespace morva::world
