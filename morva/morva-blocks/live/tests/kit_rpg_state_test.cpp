// The rpg kit's player state on a real world: made on first write only, its queues and marks,
// the start party of each player, the rpg block's settings by position, and the start system
// that puts joined players on the start spot.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/state/rpg_settings.h"
#include "morva/morva-kit-rpg/state/rpg_start.h"
#include "morva/morva-kit-rpg/world/travel.h"

namespace morva::blocks {
namespace {

using kit_rpg::kit_state;
using kit_rpg::kit_state_mut;
using testing::json_file;
using testing::RpgWorld;

const char* const heroes =
    "[[heroes]]\nid = \"ann\"\n[[heroes]]\nid = \"bob\"\n[[heroes]]\nid = \"cy\"\n";

TEST(KitRpgState, MadeOnlyByTheFirstWrite) {
    RpgWorld w({});
    const auto [key, ann] = w.join("ann");
    EXPECT_EQ(kit_state(w.world), nullptr);
    EXPECT_FALSE(kit_rpg::in_battle(w.world, ann));
    kit_rpg::mark_all_records_changed(w.world);
    EXPECT_EQ(kit_state(w.world), nullptr);

    const ecs::Tick before = w.world.store.change_tick();
    w.world.store.advance_tick();
    kit_rpg::queue_battle_screen(w.world, ann, kit_rpg::ScreenMessage{});
    kit_rpg::ScreenMessage open;
    open.kind = kit_rpg::ScreenMessage::Kind::Open;
    kit_rpg::queue_battle_screen(w.world, 7, open);
    ASSERT_NE(kit_state(w.world), nullptr);
    EXPECT_TRUE(w.world.store.resource_changed_since<kit_rpg::KitPlayerState>(before));
    const auto& screens = kit_state(w.world)->screens;
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].first, ann);
    EXPECT_EQ(screens[1], (std::pair<ScriptId, kit_rpg::ScreenMessage>{7, open}));

    kit_state_mut(w.world).records[ann];
    kit_state_mut(w.world).records[9].changed = true;
    kit_rpg::mark_all_records_changed(w.world);
    EXPECT_TRUE(kit_state(w.world)->records.at(ann).changed);
    EXPECT_TRUE(kit_state(w.world)->records.at(9).changed);
    kit_state_mut(w.world).battles[ann];
    EXPECT_TRUE(kit_rpg::in_battle(w.world, ann));
    EXPECT_FALSE(kit_rpg::in_battle(w.world, 9));
}

std::vector<std::string> hero_ids(const rpg::Party& party) {
    std::vector<std::string> out;
    for (const auto& m : party) out.push_back(m.id);
    return out;
}

TEST(KitRpgState, PartyOfMakesTheStartPartyOnce) {
    struct Case {
        const char* settings;
        std::vector<std::string> party;
    };
    const Case cases[] = {
        // Repeated ids are skipped (unknown ids and more than the limit refuse the game).
        {"start_party = [\"bob\", \"bob\", \"cy\"]\nparty_max = 3\n", {"bob", "cy"}},
        {"start_party = [\"cy\", \"ann\"]\n", {"cy", "ann"}},
        // An empty start party is the first hero alone.
        {"", {"ann"}},
    };
    for (const Case& c : cases) {
        RpgWorld w({}, std::string(c.settings) + heroes);
        const auto [key, ann] = w.join("ann");
        const auto db = kit_rpg::rpg_database(w.world);
        rpg::Party party = kit_rpg::party_of(w.world, ann, *db);
        EXPECT_EQ(hero_ids(party), c.party) << c.settings;
        ASSERT_FALSE(party.empty());
        EXPECT_GT(party[0].hp, 0);
        // The stored party is what later calls see, not a new start party.
        kit_state_mut(w.world).parties[ann].pop_back();
        party.pop_back();
        EXPECT_EQ(kit_rpg::party_of(w.world, ann, *db), party);
    }
    // No heroes at all: an empty party, stored all the same.
    RpgWorld w({});
    const auto [key, ann] = w.join("ann");
    EXPECT_TRUE(kit_rpg::party_of(w.world, ann, *kit_rpg::rpg_database(w.world)).empty());
    EXPECT_TRUE(kit_state(w.world)->parties.contains(ann));
}

TEST(KitRpgSettings, ReadByPositionWithDefaultsAndClamps) {
    using kit_rpg::read_rpg_settings;
    using kit_rpg::RpgSettings;
    EXPECT_EQ(read_rpg_settings({}), RpgSettings{});
    RpgWorld plain({});
    EXPECT_EQ(kit_rpg::rpg_settings(plain.world), RpgSettings{});

    RpgWorld set({},
                 "start_party = [\"ann\", \"bob\"]\ndefeat = \"continue\"\n"
                 "defeat_gold_loss = 0.25\nbattle_speed = \"fast\"\nparty_max = 3\n"
                 "gold_tradeable = true\nui = false\nsave_version = 7\n" + std::string(heroes));
    EXPECT_EQ(kit_rpg::rpg_settings(set.world),
              (RpgSettings{{"ann", "bob"}, 0.25, 3, 7, false, true, true, false}));

    // Values a settings check would refuse, and a short list: clamps and defaults.
    ValueList odd(14, Value::string("x"));
    odd[8] = Value::integer(9);
    odd[9] = Value::list({Value::string("ann"), Value::integer(3)});
    odd[13] = Value::integer(-4);
    RpgSettings want;
    want.start_party = {"ann", ""};
    want.party_max = 4;
    EXPECT_EQ(read_rpg_settings(odd), want);
    odd[8] = Value::integer(0);
    odd[13] = Value::integer(std::int64_t{1} << 40);
    want.party_max = 1;
    want.save_version = 4294967295u;
    EXPECT_EQ(read_rpg_settings(odd), want);
    const ValueList shorter(odd.begin(), odd.begin() + 9);
    EXPECT_EQ(read_rpg_settings(shorter).save_version, 0u);
    EXPECT_TRUE(read_rpg_settings(shorter).start_party.empty());
}

const char* const field = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": []})";
const char* const yard = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "hub": true,
  "events": []})";

TEST(KitRpgState, TheStartSystemPutsPlayersOnTheStartSpot) {
    RpgWorld w({json_file("field", field), json_file("yard", yard)},
               "start_map = \"field\"\nstart_tile = [2, 3]\nstart_facing = \"left\"\n");
    const auto [ann_key, ann] = w.join("ann");
    const auto [bob_key, bob] = w.join("bob");
    ASSERT_EQ(kit_rpg::run_travel(w.world, bob_key, "yard", 1, 1, 0), std::nullopt);
    kit_rpg::rpg_start(w.world);
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, ann), (kit_rpg::MapTile{"field", 2, 3, true}));
    // A player already on a map stays there.
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, bob), (kit_rpg::MapTile{"yard", 1, 1, true}));

    // Without a loaded start map nobody moves.
    RpgWorld none({json_file("yard", yard)}, "start_map = \"field\"\n");
    const auto [cy_key, cy] = none.join("cy");
    kit_rpg::rpg_start(none.world);
    EXPECT_EQ(world::phase_of(none.world, cy), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
