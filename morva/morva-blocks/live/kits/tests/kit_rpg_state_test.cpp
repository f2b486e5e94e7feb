// The rpg kit's player state on a real world: made on first write only, its queues and marks,
// the start party of each player, the rpg block's settings through its table, and the start system
// that puts joined players on the start spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/state/rpg_start.h"
#include "morva/morva-kit-rpg/world/travel.h"

namespace morva::blocks {
namespace {

using kit_rpg::kit_state;
using kit_rpg::kit_state_mut;
using testing::json_file;
using testing::RpgWorld;

// Ann comes first on purpose: the case without a start party expects the first row. The rows give
// an id alone, so every other hero value is a default.
const char* const heroes =
    "[[heroes]]\nid = \"ann\"\n[[heroes]]\nid = \"bob\"\n[[heroes]]\nid = \"cy\"\n";

TEST(KitRpgState, MadeOnlyByTheFirstWrite) {
    RpgWorld w({});
    const auto [key, ann] = w.join("ann");
    EXPECT_EQ(kit_state(w.world), nullptr);
    EXPECT_FALSE(kit_rpg::in_battle(w.world, ann));
    // Marking with no state yet must stay a no-op, or a mere mark would create the resource.
    kit_rpg::mark_all_records_changed(w.world);
    EXPECT_EQ(kit_state(w.world), nullptr);

    // The tick is read before the store advances, so the write below lands on a later tick than
    // `before` and counts as a change since it.
    const ecs::Tick before = w.world.store.change_tick();
    w.world.store.advance_tick();
    kit_rpg::queue_battle_screen(w.world, ann, kit_rpg::ScreenMessage{});
    kit_rpg::ScreenMessage open;
    open.kind = kit_rpg::ScreenMessage::Kind::Open;
    // Player 7 never joined: the queue takes the id as given and keeps the order of the calls.
    kit_rpg::queue_battle_screen(w.world, 7, open);
    ASSERT_NE(kit_state(w.world), nullptr);
    EXPECT_TRUE(w.world.store.resource_changed_since<kit_rpg::KitPlayerState>(before));
    const auto& screens = kit_state(w.world)->screens;
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].first, ann);
    EXPECT_EQ(screens[1], (std::pair<ScriptId, kit_rpg::ScreenMessage>{7, open}));

    // Indexing alone inserts a default record. Record 9 is marked already and must stay marked,
    // while ann's gets its mark from the call below.
    kit_state_mut(w.world).records[ann];
    kit_state_mut(w.world).records[9].changed = true;
    kit_rpg::mark_all_records_changed(w.world);
    EXPECT_TRUE(kit_state(w.world)->records.at(ann).changed);
    EXPECT_TRUE(kit_state(w.world)->records.at(9).changed);
    // An entry in `battles`, even a default one, is what puts a player in battle; 9 has a record
    // but no such entry, so it is not fighting.
    kit_state_mut(w.world).battles[ann];
    EXPECT_TRUE(kit_rpg::in_battle(w.world, ann));
    EXPECT_FALSE(kit_rpg::in_battle(w.world, 9));
}

std::vector<std::string> hero_ids(const rpg::Party& party) {
    std::vector<std::string> out;
    for (const auto& m : party) out.push_back(m.id);
    return out;
}

// Each case builds its own world, since a stored party would hide the start party of the next
// settings.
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
        // The settings go before the heroes: in TOML a key written after a `[[heroes]]` header
        // would belong to that hero.
        RpgWorld w({}, std::string(c.settings) + heroes);
        const auto [key, ann] = w.join("ann");
        const auto db = kit_rpg::rpg_database(w.world);
        rpg::Party party = kit_rpg::party_of(w.world, ann, *db);
        EXPECT_EQ(hero_ids(party), c.party) << c.settings;
        ASSERT_FALSE(party.empty());
        EXPECT_GT(party[0].hp, 0);
        // The stored party is what later calls see, not a new start party.
        kit_state_mut(w.world).parties[ann].pop_back();
        // The local copy loses its last member like the stored one. In the third case both end up
        // empty, so a stored empty party has to be told from one never made.
        party.pop_back();
        EXPECT_EQ(kit_rpg::party_of(w.world, ann, *db), party);
    }
    // No heroes at all: an empty party, stored all the same.
    RpgWorld w({});
    const auto [key, ann] = w.join("ann");
    EXPECT_TRUE(kit_rpg::party_of(w.world, ann, *kit_rpg::rpg_database(w.world)).empty());
    EXPECT_TRUE(kit_state(w.world)->parties.contains(ann));
}

// The kit's hand-written reader of the rpg block's settings before the table, the three
// readers it had in one: the kit's record, the walk's and start spot's reads by name and the
// random battles' read of `encounter_steps`.
RpgSettings former_rpg_settings(std::span<const Value> values) {
    // Values are found by position, and a position past the end of a short list reads as null,
    // which each setting below turns into its default.
    const auto at = [&](std::size_t i) { return i < values.size() ? &values[i] : nullptr; };
    // Reads a choice held as text or as an enum index. Text is returned unchecked, so "x" stays
    // "x"; an index beyond the names gives nothing and the caller's default applies.
    const auto word = [&](std::size_t i,
                          std::initializer_list<const char*> names) -> std::optional<std::string> {
        const Value* v = at(i);
        if (!v) return std::nullopt;
        if (const std::string* text = v->as_str()) return *text;
        if (const auto* e = v->as_enum(); e && e->index < names.size())
            return std::string(names.begin()[e->index]);
        return std::nullopt;
    };
    RpgSettings s;
    s.start_map = at(0) && at(0)->as_str() ? *at(0)->as_str() : std::string();
    // Only a list of exactly two integers counts; one float or a third entry gives (0, 0) as a
    // whole, never half a tile.
    if (const Value* tile = at(1); tile && tile->as_list() && tile->as_list()->size() == 2 &&
                                   (*tile->as_list())[0].as_int() &&
                                   (*tile->as_list())[1].as_int()) {
        s.start_tile.clear();
        for (const Value& n : *tile->as_list()) {
            // Clamped to 32 bits, so 2^40 becomes 2147483647.
            s.start_tile.push_back(
                std::clamp<std::int64_t>(*n.as_int(), std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
        }
    } else {
        s.start_tile = {0, 0};
    }
    s.start_facing = word(2, {"down", "up", "left", "right"}).value_or("down");
    s.step_seconds = 0.2;
    if (const Value* v = at(3); v && (v->as_float() || v->as_int())) {
        const double d = v->as_float() ? *v->as_float() : static_cast<double>(*v->as_int());
        // NaN needs its own test: `std::max(NaN, 0.01)` compares false and would return the NaN.
        // Otherwise 0.005 becomes 0.01, and there is no upper limit.
        s.step_seconds = std::isnan(d) ? 0.01 : std::max(d, 0.01);
    }
    s.encounter_steps = 30;
    // Held between 0 and the largest 32-bit unsigned number: -5 reads as 0.
    if (const Value* v = at(4); v && v->as_int())
        s.encounter_steps =
            std::max<std::int64_t>(std::min<std::int64_t>(*v->as_int(), 4294967295), 0);
    s.defeat = at(5) && at(5)->as_enum() && at(5)->as_enum()->index == 1 ? 1 : 0;
    s.defeat_gold_loss = at(6) && at(6)->as_float() ? *at(6)->as_float() : 0.5;
    s.battle_speed = at(7) && at(7)->as_enum() && at(7)->as_enum()->index == 1 ? 1 : 0;
    s.party_max = 4;
    // Held from 1 to 4: 9 reads as 4 and 0 as 1.
    if (const Value* v = at(8); v && v->as_int())
        s.party_max = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*v->as_int(), 1, 4));
    if (const Value* v = at(9); v && v->as_list()) {
        // An entry that is not text becomes an empty id, so the list keeps its length.
        for (const Value& item : *v->as_list())
            s.start_party.push_back(item.as_str() ? *item.as_str() : std::string());
    }
    s.gold_tradeable = at(10) && at(10)->as_bool() && *at(10)->as_bool();
    // True unless a bool says otherwise; the left side of the `||` guards the dereference on the
    // right.
    s.ui = !(at(11) && at(11)->as_bool()) || *at(11)->as_bool();
    s.movement = word(12, {"grid", "free"}).value_or("grid");
    if (const Value* v = at(13); v && v->as_int()) {
        s.save_version = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(*v->as_int(), 0, std::numeric_limits<std::uint32_t>::max()));
    }
    return s;
}

TEST(KitRpgSettings, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // The named settings are those where the two may part over a range. For `save_version`, 2^40
    // reads as 4294967295 above but as 1000000 through the table, as the next test shows.
    testing::expect_readers_agree(
        rpg_settings_table(), former_rpg_settings,
        {"start_tile", "start_facing", "step_seconds", "encounter_steps", "defeat",
         "defeat_gold_loss", "battle_speed", "movement", "save_version"});
}

TEST(KitRpgSettings, TheWorldsSettingsHeldToTheirRanges) {
    RpgWorld plain({});
    EXPECT_EQ(kit_rpg::rpg_settings(plain.world), rpg_settings_table().defaults());
    EXPECT_EQ(rpg_settings_table().defaults().party_max, 4u);
    EXPECT_TRUE(rpg_settings_table().defaults().defeat_at_inn());
    // A struct made without the table is at the declared defaults too.
    EXPECT_EQ(RpgSettings{}, rpg_settings_table().defaults());

    RpgWorld set({},
                 "start_party = [\"ann\", \"bob\"]\ndefeat = \"continue\"\n"
                 "defeat_gold_loss = 0.25\nbattle_speed = \"fast\"\nparty_max = 3\n"
                 "gold_tradeable = true\nui = false\nsave_version = 7\n" +
                     std::string(heroes));
    const RpgSettings s = kit_rpg::rpg_settings(set.world);
    EXPECT_EQ(s.start_party, (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(s.defeat_gold_loss, 0.25);
    EXPECT_EQ(s.party_max, 3u);
    EXPECT_EQ(s.save_version, 7u);
    EXPECT_FALSE(s.defeat_at_inn());
    EXPECT_TRUE(s.fast_battles());
    EXPECT_TRUE(s.gold_tradeable);
    EXPECT_FALSE(s.ui);

    // Values a settings check would refuse, and a short list: clamps and defaults.
    ValueList odd(14, Value::string("x"));
    // Positions follow the reader above: 8 is `party_max`, 9 `start_party` and 13 `save_version`.
    // Every other slot holds the text "x".
    odd[8] = Value::integer(9);
    odd[9] = Value::list({Value::string("ann"), Value::integer(3)});
    odd[13] = Value::integer(-4);
    // Starting from the defaults states the rule: "x" is ignored wherever a number, bool, list or
    // enum belongs, and only the three text settings below take it.
    RpgSettings want = rpg_settings_table().defaults();
    want.start_map = "x";
    want.start_facing = "x";
    want.movement = "x";
    // The integer 3 in the list is dropped, not turned into an empty id.
    want.start_party = {"ann"};
    want.party_max = 4;
    EXPECT_EQ(rpg_settings_table().read(odd), want);
    odd[8] = Value::integer(0);
    // 2^40 is cut to 1000000. The -4 before it read as 0, which is the default, so `want` needed
    // no line for it.
    odd[13] = Value::integer(std::int64_t{1} << 40);
    want.party_max = 1;
    want.save_version = 1000000u;
    EXPECT_EQ(rpg_settings_table().read(odd), want);
    // The first nine values end at `party_max`, so `start_party` and `save_version` are absent and
    // read as defaults.
    const ValueList shorter(odd.begin(), odd.begin() + 9);
    EXPECT_EQ(rpg_settings_table().read(shorter).save_version, 0u);
    EXPECT_TRUE(rpg_settings_table().read(shorter).start_party.empty());
}

const char* const field = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": []})";
const char* const yard = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "hub": true,
  "events": []})";

// The start tile has unequal numbers, so swapped axes would show, and neither is the default 0.
TEST(KitRpgState, TheStartSystemPutsPlayersOnTheStartSpot) {
    RpgWorld w({json_file("field", field), json_file("yard", yard)},
               "start_map = \"field\"\nstart_tile = [2, 3]\nstart_facing = \"left\"\n");
    const auto [ann_key, ann] = w.join("ann");
    const auto [bob_key, bob] = w.join("bob");
    // Bob travels before the start system runs, to a map and tile that both differ from the start
    // spot, so a wrong move could not go unnoticed.
    ASSERT_EQ(kit_rpg::run_travel(w.world, bob_key, "yard", 1, 1, 0), std::nullopt);
    kit_rpg::rpg_start(w.world);
    // The last member says that the player stands on the tile's centre.
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, ann), (kit_rpg::MapTile{"field", 2, 3, true}));
    // A player already on a map stays there.
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, bob), (kit_rpg::MapTile{"yard", 1, 1, true}));

    // Without a loaded start map nobody moves.
    RpgWorld none({json_file("yard", yard)}, "start_map = \"field\"\n");
    const auto [cy_key, cy] = none.join("cy");
    // Another map is loaded, yet the start system must not fall back to it; cy is left without
    // even a phase.
    kit_rpg::rpg_start(none.world);
    EXPECT_EQ(world::phase_of(none.world, cy), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
