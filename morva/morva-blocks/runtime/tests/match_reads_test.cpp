// The round scores the lobby reads: every player in the round, with the scoreboard's values
// where they can be read and zeros where they cannot; the round view a client reads.
#include "morva/morva-blocks/runtime/match_reads.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/health/health_block.h"
#include "morva/morva-blocks/blocks/respawn/respawn_block.h"
#include "morva/morva-blocks/blocks/rounds/rounds_block.h"
#include "morva/morva-blocks/blocks/scoreboard/scoreboard_block.h"
#include "morva/morva-blocks/runtime/tests/bound_blocks.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"

namespace morva::blocks {
namespace {

// Builds the two worlds the score test needs: one whose single block is the scoreboard with its
// default settings, and one with no blocks configured.
world::World scored_world(bool with_scoreboard) {
    std::vector<BlockConfig> configs;
    if (with_scoreboard)
        configs.push_back(world::block_config_defaults(declare_scoreboard_block()));
    return std::move(*world::new_world({}, std::move(configs), nullptr));
}

// The scoreboard's columns found by name, as the lobby's context finds them.
std::optional<ScoreColumns> score_columns(const world::World& world) {
    const auto kind = world::component_by_name(world.registry, "Score");
    if (!kind) return std::nullopt;
    const auto& fields = world.registry.kinds[*kind].fields;
    // The position is a distance from the start of the field list, so a name that isn't found
    // gives fields.size(), one past the last field, rather than an error.
    const auto at = [&](std::string_view name) {
        return static_cast<std::size_t>(
            std::find_if(fields.begin(), fields.end(),
                         [&](const auto& f) { return f.name == name; }) -
            fields.begin());
    };
    return ScoreColumns{*kind, at("kills"), at("score")};
}

// The id is allocated first and the entity spawned under it. EXPECT_TRUE records a failed spawn
// but doesn't stop the test, so the id is returned either way.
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
    // Values go in by column. In the expected RoundScore the score comes first, then the kills,
    // then the id, so 5 and 40 here read back as {40, 5, scored}.
    world::set_component(world, scored, kind,
                         {Value::integer(5), Value::integer(1), Value::integer(40)});
    // The kills are a valid 5 but the score is text. One unreadable column zeroes the whole entry,
    // so the expected result is {0, 0, odd}, not {0, 5, odd}.
    world::set_component(world, odd, kind,
                         {Value::integer(5), Value::integer(1), Value::string("x")});
    const std::vector<ScriptId> in_round = {scored, bare, odd};
    EXPECT_EQ(round_scores(world, score_columns(world), in_round),
              (std::vector<RoundScore>{{40, 5, scored}, {0, 0, bare}, {0, 0, odd}}));

    world::World plain = scored_world(false);
    const ScriptId alone = spawned(plain);
    EXPECT_EQ(round_scores(plain, score_columns(plain), std::vector<ScriptId>{alone}),
              (std::vector<RoundScore>{{0, 0, alone}}));
}

TEST(MatchReads, RoundStatus) {
    // Which blocks are in the game, the rounds' `state` texts in id order (none: no round
    // entity), whether the player holds `Respawn` (checkpoint 3), the `toasts` setting.
    struct Case {
        bool rounds, respawn;
        std::vector<const char*> states;
        bool has_respawn, toasts;
        std::optional<RoundView> view;
    };
    // A view is expected when there is a round entity or the player holds `Respawn`, otherwise
    // nullopt. Its first value is true for "playing" and "intermission", and the row {"ended",
    // "playing"} gives false because the first round decides. The second is the stored 3, or 0
    // without `Respawn`. The third needs both `Respawn` and the toasts setting.
    const Case cases[] = {
        {true, true, {}, false, true, std::nullopt},
        {true, true, {"playing"}, false, true, RoundView{true, 0, false}},
        {true, true, {"waiting"}, true, true, RoundView{false, 3, true}},
        {true, true, {"ended", "playing"}, true, true, RoundView{false, 3, true}},
        {true, true, {"intermission"}, true, false, RoundView{true, 3, false}},
        {false, true, {}, true, true, RoundView{false, 3, true}},
        {false, false, {}, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<BlockConfig> configs;
        if (c.rounds) configs.push_back(testing::bound_config(declare_rounds_block()));
        if (c.respawn) {
            configs.push_back(testing::bound_config(declare_health_block()));
            BlockConfig respawn = testing::bound_config(declare_respawn_block());
            // `toasts` is set by its position in the settings, so reordering the respawn block's
            // settings would make this write hit another one.
            respawn.settings[7] = Value::boolean(c.toasts);
            configs.push_back(std::move(respawn));
        }
        world::World world = std::move(*world::new_world({}, std::move(configs), nullptr));
        const ScriptId player = spawned(world);
        // Each text gets its own entity, spawned in list order. Rows without the rounds block list
        // no states, so the "Round" lookup is never dereferenced in a world lacking that block.
        for (const char* state : c.states) {
            world::set_component(world, spawned(world),
                                 *world::component_by_name(world.registry, "Round"),
                                 {Value::string(state), Value::integer(0)});
        }
        // Every row that sets has_respawn also includes the respawn block, which the dereferenced
        // lookup below relies on.
        if (c.has_respawn) {
            world::set_component(world, player,
                                 *world::component_by_name(world.registry, "Respawn"),
                                 {Value::integer(3)});
        }
        EXPECT_EQ(round_status_of(world, player, 1.0), c.view)
            << c.states.size() << c.has_respawn << c.toasts;
    }
}

}  // namespace
}  // namespace morva::blocks
