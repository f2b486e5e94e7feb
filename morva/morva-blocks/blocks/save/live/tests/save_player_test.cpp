// One player's save from join to leave over a real world: time away, the saved components
// (listed, `Resources`, kinds that changed), loads refused once loaded, components kept when
// they cannot be put back, and what a leave queues.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

using namespace testing::values;
using testing::join;
using testing::save_section;
using testing::save_world;
using testing::take_loaded;

// Appended to the save section in tests that need the Team kind. Without the teams block, "Team"
// would name no component in the world.
const std::string teams = "[blocks.teams]\nversion = \"1\"\n";

// Reads the store directly. The `at` call throws when the player has no entry, so using this also
// checks that loading recorded a time away, even when that time is 0.
double away_of(const world::World& world, ScriptId player) {
    return save_store(world)->away.at(player);
}

TEST(PlayerSaves, TimeAway) {
    const std::uint64_t now = 2'000'000'000;
    struct Case {
        const char* cap;
        std::optional<std::uint64_t> stamp;
        double away;
    };
    // The cap is in hours and the result in seconds. Thirty days away under a cap of 8 gives 8 *
    // 3600 = 28800, and a year under 720 gives 720 * 3600 = 2592000. A save with no stamp, or one
    // stamped at or after now, counts as no time away.
    const Case cases[] = {
        {"8", now - 90, 90},    {"8", now - 30 * 86400, 28800},
        {"0", now - 90, 0},     {"720", now - 365 * 86400, 2592000},
        {"8", std::nullopt, 0}, {"8", now, 0},
        {"8", now + 60, 0},  // a clock that went back
    };
    for (const Case& c : cases) {
        // Each case needs its own world: the cap comes from the settings, and a player whose save
        // is loaded refuses a second one.
        world::World world = save_world(save_section(std::string("away_cap_hours = ") + c.cap));
        const ScriptId ann = join(world, "Ann");
        ASSERT_TRUE(apply_player_save(world, ann, PlayerSave{}, c.stamp, now));
        EXPECT_EQ(away_of(world, ann), c.away) << c.cap;
    }
    // A first join has no save: no time away, empty keys, and Loaded fires.
    world::World world = save_world(save_section());
    const ScriptId ann = join(world, "Ann");
    // The stamp is 90 seconds old, yet it must not count, because there is no save for it to
    // belong to.
    ASSERT_TRUE(apply_player_save(world, ann, std::nullopt, now - 90, now));
    EXPECT_EQ(away_of(world, ann), 0);
    // The player has an entry holding no keys. A missing entry would make `at` throw, so this
    // tells a loaded player without keys from one who was not loaded.
    EXPECT_TRUE(save_store(world)->players.at(ann).keys().empty());
    EXPECT_EQ(take_loaded(world), std::vector<ScriptId>{ann});
}

TEST(PlayerSaves, ComponentsThatTravelWithAPlayer) {
    world::World world =
        save_world(save_section("player_components = [\"Team\", \"Nope\", \"Team\"]") + teams);
    const auto team = *world::component_by_name(world.registry, "Team");
    // The unknown name is skipped, while the repeated one is kept twice and in the order listed.
    EXPECT_EQ(player_component_kinds(world), (std::vector<world::KindIndex>{team, team}));
    // `Resources` travels with every player once a block defines it.
    const auto resources = *world::register_component(
        world.registry,
        {"Resources", {schema::field("gems", schema::FieldType::integer(), I(0))}, true, {}},
        "currency");
    // Resources comes after the listed kinds although the settings do not name it, and it appears
    // only from the moment it is registered.
    EXPECT_EQ(player_component_kinds(world),
              (std::vector<world::KindIndex>{team, team, resources}));

    const ScriptId ann = join(world, "Ann");
    // The save has to be loaded before the key writes below, since writes are refused for a player
    // whose save is not loaded.
    ASSERT_TRUE(load_as_new_player(world, ann));
    world::set_component(world, ann, team, {S("red")});
    world::set_component(world, ann, resources, {I(7)});
    // Written as b and then a, so that the snapshot shows keys in key order and not in the order
    // of writing.
    ASSERT_TRUE(set_player_key(world, ann, "b", I(2)));
    ASSERT_TRUE(set_player_key(world, ann, "a", I(1)));
    const PlayerSave save = *snapshot_player_save(world, ann);
    EXPECT_EQ(save.keys, (morva::saves::SavedKeys{{"a", I(1)}, {"b", I(2)}}));
    // Components follow the order of the kinds list, so the repeated Team is written twice with
    // the same fields. Fields are stored by name, which is what lets a later world match them to
    // its own kinds.
    EXPECT_EQ(save.components,
              (std::vector<SavedComponent>{{"Team", {{"name", S("red")}}},
                                           {"Team", {{"name", S("red")}}},
                                           {"Resources", {{"gems", I(7)}}}}));

    // Back in a fresh world, on a new player.
    world::World again =
        save_world(save_section("player_components = [\"Team\", \"Nope\", \"Team\"]") + teams);
    (void)world::register_component(
        again.registry,
        {"Resources", {schema::field("gems", schema::FieldType::integer(), I(0))}, true, {}},
        "currency");
    const ScriptId bo = join(again, "Bo");
    // Both Team entries are applied in turn and leave one component on the player. Neither the
    // repeat nor the missing stamp raises a notice.
    ASSERT_TRUE(apply_player_save(again, bo, save, std::nullopt, 0));
    // The kind index was taken from the first world. It is valid here because both worlds are
    // built from the same settings; Resources is looked up by name instead.
    EXPECT_EQ(world::get_component(again, bo, team), (ValueList{S("red")}));
    EXPECT_EQ(
        world::get_component(again, bo, *world::component_by_name(again.registry, "Resources")),
        (ValueList{I(7)}));
    // Loading and taking a snapshot must round-trip exactly, or a save would drift a little with
    // each visit.
    EXPECT_EQ(snapshot_player_save(again, bo), save);
    EXPECT_TRUE(take_save_notices(again).empty());
}

TEST(PlayerSaves, AKindThatGainedOrLostAField) {
    world::World world = save_world(save_section("player_components = [\"Gear\"]"));
    const auto gear = *world::register_component(
        world.registry,
        {"Gear",
         {schema::field("hat", schema::FieldType::string(16), S("none")),
          schema::field("level", schema::FieldType::integer(0, 9), I(1))},
         false,
         {}},
        std::nullopt);
    // The saved component differs from the kind in both directions: "gone" is a field the kind
    // does not have, and "level" is missing.
    const SavedComponent saved{"Gear", {{"gone", I(3)}, {"hat", S("cap")}}};
    auto made = component_from_saved(world, saved);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->first, gear);
    // Values come out in the kind's own field order: hat is "cap" from the save, level is its
    // default of 1, and the 3 saved under "gone" is dropped.
    EXPECT_EQ(made->second, (ValueList{S("cap"), I(1)}));
    EXPECT_FALSE(component_from_saved(world, {"Nothing", {}}));

    const ScriptId ann = join(world, "Ann");
    ASSERT_TRUE(apply_player_save(world, ann, PlayerSave{{}, {saved}}, std::nullopt, 0));
    EXPECT_EQ(world::get_component(world, ann, gear), (ValueList{S("cap"), I(1)}));
    // The snapshot is made from the live component, so the save now has the kind's present fields:
    // "gone" has left it and "level" has entered with its default.
    EXPECT_EQ(snapshot_player_save(world, ann)->components,
              (std::vector<SavedComponent>{{"Gear", {{"hat", S("cap")}, {"level", I(1)}}}}));
}

TEST(PlayerSaves, ASecondSaveNeverReplacesTheLoadedOne) {
    world::World world = save_world(save_section());
    const ScriptId ann = join(world, "Ann");
    ASSERT_TRUE(load_as_new_player(world, ann));
    ASSERT_TRUE(set_player_key(world, ann, "coins", I(50)));
    // Empties the queue of the first load's event, so that the check after the refused save can
    // only see an event which that save raised.
    take_loaded(world);
    const PlayerSave late{{{"coins", I(1)}}, {}};
    EXPECT_FALSE(apply_player_save(world, ann, late, std::nullopt, 0));
    // The refused save holds 1 coin. The 50 earned since the load must stand, because applying a
    // late result would undo play.
    EXPECT_EQ(player_key(world, ann, "coins"), I(50));
    EXPECT_TRUE(take_loaded(world).empty());
    EXPECT_EQ(take_save_notices(world),
              std::vector<std::string>{"warning: save: a second save for Ann was not applied: "
                                       "the player's save is loaded already"});
}

TEST(PlayerSaves, ComponentsNotPutBackStayInTheSave) {
    world::World world = save_world(save_section("player_components = [\"Team\"]") + teams);
    const ScriptId ann = join(world, "Ann");
    const std::vector<SavedComponent> saved = {
        {"Lost", {{"x", I(1)}}},           // no such kind now
        {"Player", {{"name", S("Ann")}}},  // a kind that is no longer listed
        {"Team", {{"name", S("blue")}}},
    };
    // The load counts as a success even though two of the three components cannot be put back;
    // those are reported and kept rather than failing the whole save.
    ASSERT_TRUE(apply_player_save(world, ann, PlayerSave{{}, saved}, std::nullopt, 0));
    EXPECT_EQ(take_save_notices(world),
              (std::vector<std::string>{
                  "warning: save: Ann's saved Lost was not restored: no component has that name; "
                  "it stays in the save",
                  "warning: save: Ann's saved Player was not restored: it is not among the saved "
                  "player components; it stays in the save"}));
    const PlayerSave snapshot = *snapshot_player_save(world, ann);
    // Live components come first, then the kept ones in the order they were saved: Team, Lost,
    // Player. A comparison that expected the saved order would fail here.
    EXPECT_EQ(snapshot.components, (std::vector<SavedComponent>{saved[2], saved[0], saved[1]}));
    // Reported once: later snapshots carry them silently.
    EXPECT_EQ(snapshot_player_save(world, ann), snapshot);
    EXPECT_TRUE(take_save_notices(world).empty());
}

TEST(PlayerSaves, LoadedKeysStayAsStoredAndTheirFaultsAreReported) {
    world::World world = save_world(save_section());
    const ScriptId ann = join(world, "Ann");
    // Saved keys are a sequence of pairs and not a map, so they can hold "ok" twice. The later
    // value, 2, wins.
    const PlayerSave save{
        {{"Bad Key", I(1)}, {"fill", S(std::string(70000, 'x'))}, {"ok", I(1)}, {"ok", I(2)}}, {}};
    ASSERT_TRUE(apply_player_save(world, ann, save, std::nullopt, 0));
    EXPECT_EQ(player_key(world, ann, "Bad Key"), I(1));
    EXPECT_EQ(player_key(world, ann, "ok"), I(2));
    // The cost counts "ok" once, as the map holds it: "Bad Key" is 7 + 8 = 15, "fill" is 4 + 70000
    // + 2 = 70006 and "ok" is 2 + 8 = 10, together 70031.
    EXPECT_EQ(take_save_notices(world),
              (std::vector<std::string>{
                  "warning: save: Ann's save holds the key \"Bad Key\", which breaks the key rule; "
                  "it is kept as stored",
                  "warning: save: Ann's keys cost 70031 bytes, past the 65536-byte budget; they "
                  "are kept, and new keys are refused"}));
    // Past the budget a new key is refused, a removal is taken.
    EXPECT_FALSE(set_player_key(world, ann, "more", I(1)));
    // Removing "fill" brings the cost from 70031 down to 25, which is why the same write of "more"
    // fits on the next line.
    EXPECT_TRUE(set_player_key(world, ann, "fill", std::nullopt));
    EXPECT_TRUE(set_player_key(world, ann, "more", I(1)));
}

TEST(PlayerSaves, WhatALeaveQueues) {
    world::World world = save_world(save_section());
    const ScriptId ann = join(world, "Ann");
    const ScriptId bo = join(world, "Bo");
    // Leaving goes by player key and not by entity, so both keys are read while the players are
    // still in the world.
    const world::PlayerKey ann_key = world::is_player(world, ann).second;
    const world::PlayerKey bo_key = world::is_player(world, bo).second;
    load_as_new_player(world, ann);
    set_player_key(world, ann, "visits", I(3));
    set_save_pending(world, bo, true);

    // A pending player leaves: nothing is queued and the late result is discarded.
    world::leave_player(world, bo_key);
    EXPECT_FALSE(is_save_pending(world, bo));
    // The answer for Bo may arrive after he has left. It must be refused, or the store would gain
    // an entry for a player nobody will remove again.
    EXPECT_FALSE(apply_player_save(world, bo, PlayerSave{}, std::nullopt, 0));
    EXPECT_TRUE(take_leaving_saves(world).empty());

    world::leave_player(world, ann_key);
    auto leaving = take_leaving_saves(world);
    ASSERT_EQ(leaving.size(), 1u);
    // The queued save carries the player key, which the caller can still use once the entity is no
    // longer a player.
    EXPECT_EQ(leaving[0].key, ann_key);
    EXPECT_EQ(leaving[0].save.keys, (morva::saves::SavedKeys{{"visits", I(3)}}));
    // The time away is dropped when the player leaves, and a write after the final save was taken
    // is refused, since it could no longer reach that save.
    EXPECT_FALSE(save_store(world)->away.contains(ann));
    EXPECT_FALSE(set_player_key(world, ann, "visits", I(4)));
}

}  // namespace
}  // namespace morva::blocks
