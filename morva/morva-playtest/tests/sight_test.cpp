// Bot sight on small worlds built in code on real physics: a floor, a wall, a gap, other
// players; the view's fields and how many casts each switch costs.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string_view>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::playtest {
namespace {

using blocks::testing::MechanismWorld;

struct SightWorld : MechanismWorld {
    explicit SightWorld(const std::string& sections = "") : MechanismWorld(sections) {}
    BotView see(ScriptId bot, std::uint32_t switches, CastCounts* counts = nullptr, float yaw = 0) {
        return see_world(world, bot, yaw, 5, {"ready", "sprint"}, switches, counts);
    }
};

TEST(BotSight, FlatFloorWithoutSwitchesCastsTheTwoDownRaysOnly) {
    SightWorld w;
    w.ground();
    const ScriptId bot = w.join(0, 0);
    CastCounts counts;
    const BotView view = w.see(bot, 0, &counts);
    EXPECT_EQ(counts, (CastCounts{2, 0}));
    ASSERT_TRUE(view.on_foot);
    EXPECT_NEAR(view.position.y, 0.91f, 0.05f);
    EXPECT_NEAR(view.on_foot->feet.y, view.position.y - 0.9f, 1e-5f);
    ASSERT_TRUE(view.on_foot->ground_below);
    EXPECT_NEAR(*view.on_foot->ground_below, 0.0f, 0.01f);
    ASSERT_TRUE(view.on_foot->ground_ahead);
    EXPECT_TRUE(view.on_foot->step_safe);
    EXPECT_EQ(view.on_foot->state, "walk");
    EXPECT_TRUE(view.on_foot->ground_points.empty());
    EXPECT_TRUE(view.on_foot->wall_points.empty());
    EXPECT_TRUE(view.clearance.empty());
    EXPECT_EQ(view.actions, (std::vector<std::string>{"ready", "sprint"}));
    EXPECT_EQ(view.tick, 5u);
    EXPECT_EQ(view.tick_hz, 20u);
    EXPECT_FALSE(view.spectating);
    EXPECT_FALSE(view.combat);
    EXPECT_FALSE(view.ready_wanted);
    EXPECT_TRUE(view.others.empty());
}

TEST(BotSight, FanWallsAndRingOnAFloorWithAWall) {
    SightWorld w;
    w.ground();
    // A wall 2 m ahead (toward −Z), 1 m thick, 6 m wide.
    w.part({0, 1.5f, -2.5f}, {6, 3, 1});
    const ScriptId bot = w.join(0, 0);
    CastCounts counts;
    const BotView view =
        w.see(bot, sight::look_ahead | sight::probe_walls | sight::want_clearance, &counts);
    EXPECT_EQ(counts, (CastCounts{2 + 56 + 8, 8}));
    ASSERT_TRUE(view.on_foot);
    // Straight ahead the fan lands on the wall's top; every sample is walkable.
    EXPECT_EQ(view.on_foot->ground_points.size(), 56u);
    ASSERT_EQ(view.on_foot->wall_points.size(), 1u);
    EXPECT_NEAR(view.on_foot->wall_points[0].z, -2.0f, 0.05f);
    ASSERT_EQ(view.clearance.size(), 8u);
    EXPECT_NEAR(view.clearance[0], 2.0f - 0.35f, 0.1f);
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(view.clearance[k], 20.0f) << k;
}

// A kit's fixed scenery (a tile map's floor and walls) belongs to no entity, and the world's
// queries never meet it; the bot stands on it and walks into it all the same, so it sees it as
// it sees parts: the same scene built either way gives the same ground, walls and ring.
TEST(BotSight, SceneryWithoutAnEntityIsSeenAsPartsAre) {
    struct Box {
        Vec3 centre, size;
    };
    // A floor, and a wall 2 m ahead (toward −Z) with a gap beside it to the right.
    const std::vector<Box> scene = {{{0, -0.5f, 0}, {40, 1, 40}}, {{-1, 1.5f, -2.5f}, {4, 3, 1}}};
    std::vector<BotView> views;
    for (const bool parts : {true, false}) {
        SightWorld w;
        for (const Box& b : scene) {
            if (parts) {
                w.part(b.centre, b.size);
            } else {
                ASSERT_TRUE(world::add_fixed_box(w.world, b.centre,
                                                 {b.size.x / 2, b.size.y / 2, b.size.z / 2}));
            }
        }
        const ScriptId bot = w.join(0, 0);
        views.push_back(w.see(bot, sight::look_ahead | sight::probe_walls | sight::want_clearance));
    }
    for (const BotView& view : views) ASSERT_TRUE(view.on_foot);
    const FootView& part = *views[0].on_foot;
    const FootView& scenery = *views[1].on_foot;
    ASSERT_TRUE(scenery.ground_below);
    EXPECT_NEAR(*scenery.ground_below, 0.0f, 0.01f);
    EXPECT_EQ(scenery.ground_ahead, part.ground_ahead);
    EXPECT_EQ(scenery.step_safe, part.step_safe);
    EXPECT_EQ(scenery.ground_points.size(), 56u);
    EXPECT_EQ(scenery.ground_points, part.ground_points);
    ASSERT_EQ(scenery.wall_points.size(), 1u);
    EXPECT_EQ(scenery.wall_points, part.wall_points);
    EXPECT_EQ(views[1].clearance, views[0].clearance);
    EXPECT_LT(views[1].clearance[0], 2.0f);
}

TEST(BotSight, GapAheadIsNotStepSafeAndFanSkipsIt) {
    SightWorld w;
    // Floor around the bot ends 0.5 m ahead; beyond it nothing.
    w.part({0, -0.5f, 5}, {10, 1, 11});
    const ScriptId bot = w.join(0, 0);
    CastCounts counts;
    const BotView view = w.see(bot, sight::look_ahead, &counts);
    ASSERT_TRUE(view.on_foot);
    EXPECT_TRUE(view.on_foot->ground_below);
    EXPECT_FALSE(view.on_foot->ground_ahead);
    EXPECT_FALSE(view.on_foot->step_safe);
    // The fan looks ahead (−Z) over the gap: only the wide headings' near samples find floor.
    EXPECT_EQ(counts.rays, 2u + 56u);
    for (const Vec3& p : view.on_foot->ground_points) EXPECT_GE(p.z, -0.6f);
    // A bot over nothing on a ground state wants the clearance ring.
    SightWorld air;
    const ScriptId floating = air.join(0, 0);
    const BotView falling = air.see(floating, 0);
    ASSERT_TRUE(falling.on_foot);
    EXPECT_FALSE(falling.on_foot->ground_below);
    EXPECT_EQ(falling.clearance.size(), 8u);
}

TEST(BotSight, OthersSkipSpectatorsAndNearOnesCastTheWallRays) {
    SightWorld w;
    w.ground();
    const ScriptId bot = w.join(0, 0);
    const ScriptId near = w.join(5, 0);
    const ScriptId watcher = w.join(0, 5);
    world::set_player_mode(w.world, watcher, true);
    CastCounts counts;
    const BotView view = w.see(bot, 0, &counts);
    ASSERT_EQ(view.others.size(), 1u);
    EXPECT_NEAR(view.others[0].position.x, 5.0f, 0.01f);
    EXPECT_EQ(counts.rays, 2u + 8u);  // someone within 12 m
    const BotView spectator = w.see(watcher, 0);
    EXPECT_TRUE(spectator.spectating);
    EXPECT_FALSE(spectator.on_foot);
    EXPECT_EQ(spectator.others.size(), 2u);
    (void)near;
}

// A character standing in the bot (one that came in where the bot stood): where characters
// pass through each other the bot's moves leave that body out, and so does its sight, which
// finds the floor under it and open ground all around; where characters block each other it
// sees the body, as its moves meet it.
TEST(BotSight, ACharacterInTheBotIsSeenOnlyWhereCharactersBlock) {
    for (const bool pass : {true, false}) {
        SCOPED_TRACE(pass);
        SightWorld w(std::string("[blocks.player_controller]\nversion = \"1\"\n"
                                 "[blocks.player_controller.settings]\nplayer_collision = \"") +
                     (pass ? "pass" : "block") + "\"\n");
        w.ground();
        const ScriptId bot = w.join(0, 0);
        const ScriptId inside = w.join(0, 0.2f);
        const BotView view = w.see(bot, sight::want_clearance);
        ASSERT_TRUE(view.on_foot);
        ASSERT_EQ(view.clearance.size(), 8u);
        if (pass) {
            ASSERT_TRUE(view.on_foot->ground_below);
            EXPECT_NEAR(*view.on_foot->ground_below, 0.0f, 0.01f);
            EXPECT_TRUE(view.on_foot->step_safe);
            for (const float free : view.clearance) EXPECT_EQ(free, 20.0f);
        } else {
            EXPECT_LT(*std::ranges::min_element(view.clearance), 1.0f);
        }
        (void)inside;
    }
}

TEST(BotSight, EntityWithoutTransformLooksFromTheOrigin) {
    SightWorld w;
    w.ground();
    const ScriptId bare = w.spawn_bare();
    const BotView view = w.see(bare, 0);
    EXPECT_EQ(view.position, (Vec3{0, 0, 0}));
    ASSERT_TRUE(view.on_foot);
    EXPECT_EQ(view.on_foot->feet, (Vec3{0, -0.9f, 0}));
}

// Whether the bot query of that name and signature is the one the block registered.
template <typename Fn>
bool answered_by(std::string_view block, std::string_view name) {
    const auto& table = blocks::block_behaviours();
    const Fn* fn = table.bot_query<Fn>(name);
    const blocks::BlockBehaviour* own = table.find(block);
    if (fn == nullptr || own == nullptr) return false;
    for (const auto& [query, held] : own->bot_queries) {
        if (query == name) return std::any_cast<Fn>(&held) == fn;
    }
    return false;
}

// Sight asks each query by its name and its exact signature: a block that registers another
// signature is never asked, so bots would miss what it knows.
TEST(BotSight, EveryQueryTheSightAsksIsRegisteredUnderItsSignature) {
    struct Row {
        const char* block;
        const char* name;
        bool found;
    };
    const std::vector<Row> rows = {
        {"tutorial", "tutorial_card_for",
         answered_by<TutorialCardQuery>("tutorial", "tutorial_card_for")},
        {"navigation", "waypoint_target_point",
         answered_by<WaypointTargetQuery>("navigation", "waypoint_target_point")},
        {"navigation", "waypoint_path_of",
         answered_by<WaypointPathQuery>("navigation", "waypoint_path_of")},
        {"lobby", "lobby_ready", answered_by<LobbyReadyQuery>("lobby", "lobby_ready")},
        {"emotes", "emote_for_bot", answered_by<EmoteQuery>("emotes", "emote_for_bot")},
        {"trading", "trade_for_bot", answered_by<TradeQuery>("trading", "trade_for_bot")},
        {"physics_play", "grabbables_lying",
         answered_by<GrabbablesQuery>("physics_play", "grabbables_lying")},
        {"pets", "affordable_egg_stands",
         answered_by<EggStandsQuery>("pets", "affordable_egg_stands")},
    };
    for (const Row& row : rows) EXPECT_TRUE(row.found) << row.block << " / " << row.name;
}

TEST(BotSight, ALyingGrabbableIsSeenWithFullSight) {
    MechanismWorld w("[blocks.physics_play]\nversion = \"1\"\n");
    w.ground();
    const ScriptId bot = w.join(0, 0);
    const ScriptId box = w.part({3, 0.25f, -3}, {0.5f, 0.5f, 0.5f}, 2);
    w.put(box, "Grabbable", {schema::Value::number(10)});
    w.step();
    const BotView view = see_world(w.world, bot, 0, 5, {}, sight::full_sight, nullptr);
    ASSERT_EQ(view.grabbables.size(), 1u);
    EXPECT_NEAR(view.grabbables[0].x, 3.0f, 0.1f);
    // Without full sight the bot does not look for them.
    EXPECT_TRUE(see_world(w.world, bot, 0, 5, {}, 0, nullptr).grabbables.empty());
}

// The field defaults of a registered kind.
schema::ValueList kind_defaults(const world::World& world, std::string_view name) {
    schema::ValueList values;
    const auto kind = world::component_by_name(world.registry, name);
    if (!kind) return values;
    for (const auto& field : world.registry.kinds[*kind].fields)
        values.push_back(field.default_value);
    return values;
}

// What sight reads of a game's blocks comes from their contexts: props to disguise as (for the
// disguise block's team), hostile NPCs, being carried, and combat with health and weapons; a game
// without those blocks shows none of them.
TEST(BotSight, PropsNpcsCarriesAndCombatComeFromTheGamesBlocks) {
    const std::string blocks =
        "[blocks.health]\nversion = \"1\"\n[blocks.weapons]\nversion = \"1\"\n"
        "[blocks.npcs]\nversion = \"1\"\n[blocks.physics_play]\nversion = \"1\"\n"
        "[blocks.teams]\nversion = \"1\"\n[blocks.disguise]\nversion = \"1\"\n";
    struct Case {
        const char* name;
        std::string sections;
        bool uses_blocks;
        bool props;
    } cases[] = {
        {"any team disguises", blocks + "[blocks.disguise.settings]\nteam = \"\"\n", true, true},
        {"only hiders disguise (the default)", blocks, true, false},
        {"without the blocks", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MechanismWorld w(c.sections);
        w.ground();
        const ScriptId bot = w.join(0, 0);
        const ScriptId prop = w.part({2, 0.5f, 0}, {1, 1, 1});
        const ScriptId npc = w.part({-4, 0.5f, 0}, {1, 1, 1});
        if (c.uses_blocks) {
            w.put(prop, "Disguisable", {schema::Value::enumeration(0)});
            schema::ValueList hostile = kind_defaults(w.world, "Npc");
            ASSERT_GT(hostile.size(), 5u);
            hostile[5] = schema::Value::string("zombies");  // its team
            w.put(npc, "Npc", std::move(hostile));
            w.put(bot, "Carried", kind_defaults(w.world, "Carried"));
        }
        const BotView view = see_world(w.world, bot, 0, 5, {}, 0, nullptr);
        EXPECT_EQ(view.disguise_props.size(), c.props ? 1u : 0u);
        ASSERT_EQ(view.hostile_npcs.size(), c.uses_blocks ? 1u : 0u);
        if (c.uses_blocks) {
            EXPECT_NEAR(view.hostile_npcs[0].x, -4.0f, 0.01f);
        }
        EXPECT_EQ(view.carried, c.uses_blocks);
        EXPECT_EQ(view.combat, c.uses_blocks);
    }
}

TEST(BotSight, CloneIsIndependent) {
    BotView view;
    view.emotes = {"wave"};
    BotView copy = clone_bot_view(view);
    copy.emotes[0] = "dance";
    EXPECT_EQ(view.emotes[0], "wave");
}

}  // namespace
}  // namespace morva::playtest
