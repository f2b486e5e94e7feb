// The state behind a client's press moves: charges coming back with time and the casts a press
// sets off, the item bar and its take rule, and what using an item does.
#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/blocks/abilities/ability_casts.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"

namespace morva::blocks {
namespace {

using dravo::package::DataMap;
using dravo::package::DataValue;

Value S(const char* text) { return Value::string(text); }
// The kind matters to the readers, not just the amount: I(5) and F(5) are different values, and a
// reader of numbers may refuse the integer.
Value I(std::int64_t v) { return Value::integer(v); }
Value F(double v) { return Value::number(v); }
Value N(std::uint16_t v) { return Value::enumeration(v); }
Value L(ValueList items) { return Value::list(std::move(items)); }

// An `[[abilities]]` row: id, label, icon, key, kind, cooldown, cost, power, effect, duration,
// charges, weapon, color, move.
ValueList ability(const char* id, std::uint16_t kind, double cooldown, double cost, double power,
                  std::int64_t charges) {
    // The row stops at color, the thirteenth value, so it has no move. A test that wants one
    // appends it as the fourteenth.
    return {S(id),    S(""), S(""), S(""),      N(kind), F(cooldown),          F(cost),
            F(power), S(""), F(5),  I(charges), S(""),   Value::color(0, 0, 0)};
}

TEST(PressState, RechargeCountsFromThePreviousCharge) {
    // Cooldown 3 and 2 charges; the expected entries below follow from these two numbers.
    const AbilityRow row = read_ability_row(ability("dash", 0, 3, 0, 0, 2));
    struct Case {
        const char* name;
        AbilityEntry before;
        double now;
        AbilityEntry want;
    };
    // An entry holds the id, the time its next charge is due and the charges it has. A new due
    // time counts from the old one, not from now: due at 3, the next is at 3 + 3 = 6. At 6.5 both
    // have passed, the entry is full and the clock goes to 0. An entry above its charges keeps
    // them and only loses its clock.
    const Case cases[] = {
        {"not yet", {"dash", 3, 0}, 2.9, {"dash", 3, 0}},
        {"one back, the clock re-armed", {"dash", 3, 0}, 3, {"dash", 6, 1}},
        {"both back", {"dash", 3, 0}, 6.5, {"dash", 0, 2}},
        {"many cooldowns give no more than the charges", {"dash", 3, 0}, 100, {"dash", 0, 2}},
        {"full with a stale clock", {"dash", 0.5, 2}, 0.1, {"dash", 0, 2}},
        {"above the charges", {"dash", 9, 5}, 10, {"dash", 0, 5}},
    };
    // recharge changes the entry in place, so each case works on its own copy.
    for (const Case& c : cases) {
        AbilityEntry entry = c.before;
        recharge(entry, row, c.now);
        EXPECT_EQ(entry, c.want) << c.name;
    }
}

TEST(PressState, CastMovesByKind) {
    auto moves = [](ValueList row) { return cast_moves(read_ability_row(row)); };
    // A dash without power dashes at its kind's 12 m/s.
    ASSERT_EQ(moves(ability("dash", 0, 1, 0, 0, 1)).size(), 1u);
    EXPECT_EQ(moves(ability("dash", 0, 1, 0, 0, 1))[0].dash, 12.0f);
    EXPECT_EQ(moves(ability("dash", 0, 1, 0, 20, 1))[0].dash, 20.0f);
    // A blink's power is capped: 80 gives the move for 50, while a power of 6 passes unchanged in
    // the cast test below.
    EXPECT_EQ(moves(ability("blink", 7, 1, 0, 80, 1))[0], blink_move(50));
    // Kind 1 has no movement of its own, so its power of 40 yields an empty list rather than a
    // move of zeros.
    EXPECT_TRUE(moves(ability("heal", 1, 1, 0, 40, 1)).empty());
    // The appended record lands in the row's move position. The single move that comes out carries
    // its key and push, so a declared move reaches the cast.
    ValueList with_move = ability("leap", 6, 1, 0, 0, 1);
    // A move record: speed, jump, gravity, friction, force, flow, bounce, freeze, push, to,
    // dash, blink, seconds, stack, key.
    with_move.push_back(L({F(1), F(1), F(1), F(1), Value::vec3(0, 0, 0), Value::vec3(0, 0, 0), F(0),
                           Value::boolean(false), Value::vec3(0, 5, 0), Value::boolean(false), F(0),
                           F(0), F(0), N(0), S("hop")}));
    const auto leap = moves(with_move);
    ASSERT_EQ(leap.size(), 1u);
    EXPECT_EQ(leap[0].key, "hop");
    EXPECT_EQ(leap[0].push, (schema::Vec3{0, 5, 0}));
}

TEST(PressState, PredictedCastsSpendChargesAndMana) {
    // The dash costs 10 mana with a cooldown of 2 s and 2 charges; free costs nothing and has no
    // cooldown; blink costs 50.
    const std::vector<AbilityRow> rows = read_ability_rows(
        std::vector<ValueList>{ability("dash", 0, 2, 10, 0, 2), ability("free", 0, 0, 0, 5, 1),
                               ability("blink", 7, 4, 50, 6, 1)});
    AbilitiesSettings settings;  // mana 100, regen 5, auto cast
    // Mana starts at 15 and is counted up to tick 30, the tick of the first call, so that call
    // adds none.
    LocalAbilities local{{{{"dash", 0, 2}, {"free", 0, 1}, {"blink", 0, 1}}, 15}, 30};
    const std::vector<std::string> dash = {"dash"};
    // Tick 30 at 30 Hz: one second; no mana comes back yet.
    auto first = ability_actions(local, settings, rows, {}, dash, 30, 30);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].dash, 12.0f);
    // Cast at 1 s with a cooldown of 2 s, the next charge is due at 3 s; one of two charges is
    // left and 15 - 10 = 5 mana.
    EXPECT_EQ(local.state.entries[0], (AbilityEntry{"dash", 3, 1}));
    EXPECT_EQ(local.state.mana, 5);
    // Not enough mana for a second dash; by tick 61 mana is above 10 again.
    EXPECT_TRUE(ability_actions(local, settings, rows, {}, dash, 31, 30).empty());
    // 31 ticks since tick 30 bring 31 * 5 / 30, about 5.17 mana, which makes 10.17. The cast
    // leaves 1/6. At 61 / 30 s the first charge is not back, so the due time stays 3.
    EXPECT_EQ(ability_actions(local, settings, rows, {}, dash, 61, 30).size(), 1u);
    EXPECT_EQ(local.state.entries[0], (AbilityEntry{"dash", 3, 0}));
    EXPECT_NEAR(local.state.mana, 1.0 / 6, 1e-9);
    // No charge left, then the charge comes back at 3 s.
    local.state.mana = 100;
    // With mana at 100, the missing charge alone stops this press. Tick 90 is exactly 3 s, and a
    // charge counts as back at its due time.
    EXPECT_TRUE(ability_actions(local, settings, rows, {}, dash, 62, 30).empty());
    EXPECT_EQ(ability_actions(local, settings, rows, {}, dash, 90, 30).size(), 1u);

    // A cooldown of 0 casts on every press; presses are taken in order, unknown ids skipped.
    const std::vector<std::string> many = {"free", "nothing", "free", "blink"};
    const auto moves = ability_actions(local, settings, rows, {}, many, 90, 30);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[2], blink_move(6));
    // Two casts of free in one call leave its entry untouched: without a cooldown no charge is
    // used up and no clock is set.
    EXPECT_EQ(local.state.entries[1], (AbilityEntry{"free", 0, 1}));

    // A stunned or dead player, or auto cast off, casts nothing.
    LocalAbilities fresh{{{{"free", 0, 1}}, 100}, 0};
    // The free ability has its charge and costs nothing, so only the flags can hold it back here,
    // and only auto_cast in the last check.
    EXPECT_TRUE(ability_actions(fresh, settings, rows, {true, true, true}, many, 1, 30).empty());
    EXPECT_TRUE(ability_actions(fresh, settings, rows, {true, false, false}, many, 1, 30).empty());
    settings.auto_cast = false;
    EXPECT_TRUE(ability_actions(fresh, settings, rows, {}, many, 1, 30).empty());
}

TEST(PressState, ManaComesBackPerTickUpToTheMost) {
    AbilitiesSettings settings;
    settings.mana = 20;
    settings.mana_regen = 30;
    LocalAbilities local{{{}, 0}, 0};
    // Mana needs neither rows nor presses: 15 ticks at 30 a second are half a second, and 0.5 * 30
    // = 15.
    ability_actions(local, settings, {}, {}, {}, 15, 30);
    EXPECT_DOUBLE_EQ(local.state.mana, 15);
    ability_actions(local, settings, {}, {}, {}, 60, 30);
    EXPECT_EQ(local.state.mana, 20);
    // The counted tick moves to 60 although the cap of 20 cut the gain short, so the surplus is
    // not handed out by a later call.
    EXPECT_EQ(local.regen_tick, 60u);
    settings.mana_regen = 3;
    LocalAbilities still{{{}, 0}, 0};
    // Two ticks divided by 1 are 2 s, and 2 * 3 = 6 mana.
    ability_actions(still, settings, {}, {}, {}, 2, 0);  // a tick rate of 0 divides by 1
    EXPECT_EQ(still.state.mana, 6);
}

TEST(PressState, InventoryRecord) {
    // Entries of another kind keep their slot, the 3 as an empty item and the "x" as a count of 0,
    // so later slots do not shift. The lists may differ in length. The -2 is raised to 0.
    const ValueList values = {L({S("wood"), I(3), S("")}), L({I(5), S("x"), I(0), I(9)}), I(-2),
                              I(40)};
    const InventoryState state = read_inventory_state(values);
    EXPECT_EQ(state, (InventoryState{{"wood", "", ""}, {5, 0, 0, 9}, 0, 40, -1}));
    EXPECT_EQ(read_inventory_state(ValueList{}), InventoryState{});
}

TEST(PressState, TakeFromSlots) {
    // The last gem has no count and so holds nothing: the bar has 5 + 5 = 10 gems, not 15.
    const InventoryState bar{{"gem", "wood", "", "gem", "gem"}, {5, 2, 0, 5}, 1, 0, -1};
    struct Case {
        const char* name;
        std::int64_t count;
        bool ok;
        std::vector<std::string> items;
        std::vector<std::int64_t> counts;
    };
    // Taking 7 empties the fourth slot of its 5, which also clears its item, then takes 2 from the
    // first and leaves 3. Asking for more than is held, or for nothing, returns false and changes
    // no slot.
    const Case cases[] = {
        {"from the back", 7, true, {"gem", "wood", "", "", "gem"}, {3, 2, 0, 0}},
        {"exactly all", 10, true, {"", "wood", "", "", "gem"}, {0, 2, 0, 0}},
        {"more than held", 11, false, bar.items, bar.counts},
        {"nothing", 0, false, bar.items, bar.counts},
    };
    for (const Case& c : cases) {
        InventoryState state = bar;
        EXPECT_EQ(take_from_slots(state, "gem", c.count), c.ok) << c.name;
        EXPECT_EQ(state.items, c.items) << c.name;
        EXPECT_EQ(state.counts, c.counts) << c.name;
    }
}

TEST(PressState, InventorySettingsAndItemUse) {
    const InventorySettings defaults = inventory_settings({});
    EXPECT_EQ(defaults.cooldown, 0.25);
    EXPECT_EQ(defaults.equip_rate, 2);
    EXPECT_TRUE(defaults.player_equip);
    // A rate of 0 is a setting of its own and is not replaced by the default of 2.
    const ValueList set = {I(5), F(5), F(1), F(0), Value::boolean(false)};
    const InventorySettings read = inventory_settings(set);
    EXPECT_EQ(read.cooldown, 1);
    EXPECT_EQ(read.equip_rate, 0);
    EXPECT_FALSE(read.player_equip);

    dravo::package::ItemDef potion = dravo::package::default_item("potion");
    potion.extra =
        DataMap{{"consume", DataValue(true)}, {"move", DataValue(DataMap{{"dash", DataValue(8)}})}};
    const ItemUseInfo info = item_use_info(potion);
    EXPECT_TRUE(info.consume);
    EXPECT_EQ(info.move.dash, 8.0f);
    dravo::package::ItemDef stone = dravo::package::default_item("stone");
    // The string "yes" is not taken for a boolean, and a move that is not a map reads as an empty
    // move.
    stone.extra = DataMap{{"consume", DataValue("yes")}, {"move", DataValue(3)}};
    const ItemUseInfo plain = item_use_info(stone);
    EXPECT_FALSE(plain.consume);
    EXPECT_TRUE(declared_move_is_empty(plain.move));
}

}  // namespace
}  // namespace morva::blocks
