// The round scores the lobby reads: every player in the round, with the scoreboard's values
// where they can be read and zeros where they cannot.
#include "morva/morva-blocks/runtime/match_reads.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/scoreboard/scoreboard_block.h"
#include "morva/morva-world/entities.h"
#include "morva/morva-world/new_world.h"

namespace morva::blocks {
namespace {

world::World scored_world(bool with_scoreboard) {
    std::vector<BlockConfig> configs;
    if (with_scoreboard)
        configs.push_back(world::block_config_defaults(declare_scoreboard_block()));
    return std::move(*world::new_world({}, std::move(configs), nullptr));
}

ScriptId spawned(world::World& world) {
    const ScriptId id = *world::allocate_script_id(world);
    EXPECT_TRUE(world::spawn_with_id(world, id));
    return id;
}

TEST(MatchReads, RoundScores) {
    world::World world = scored_world(true);
    const auto kind = *world::component_by_name(world.registry, "Score");
    const ScriptId scored = spawned(world);
    const ScriptId bare = spawned(world);
    const ScriptId odd = spawned(world);
    world::set_component(world, scored, kind,
                         {Value::integer(5), Value::integer(1), Value::integer(40)});
    world::set_component(world, odd, kind,
                         {Value::integer(5), Value::integer(1), Value::string("x")});
    const std::vector<ScriptId> in_round = {scored, bare, odd};
    EXPECT_EQ(round_scores(world, in_round),
              (std::vector<RoundScore>{{40, 5, scored}, {0, 0, bare}, {0, 0, odd}}));

    world::World plain = scored_world(false);
    const ScriptId alone = spawned(plain);
    EXPECT_EQ(round_scores(plain, std::vector<ScriptId>{alone}),
              (std::vector<RoundScore>{{0, 0, alone}}));
}

}  // namespace
}  // namespace morva::blocks
