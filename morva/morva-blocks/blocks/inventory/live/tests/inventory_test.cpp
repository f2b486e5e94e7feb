// The inventory block's bar: stacking into slots, taking from the back, equipping, clearing,
// the client's slot drop, the systems that hand out bars and pass equip presses on, and bars
// stored with fewer counts than items.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/inventory/live/equip_clock.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/characters/body.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// The hand-written reads the settings table replaced, kept to check that both read alike.
InventorySettings former_inventory_settings(std::span<const Value> settings) {
    // The indexes are the positions of the settings, so they depend on the declared order. Only
    // the slot count is clamped, to 1 to 40 with 5 as the default; the other numbers are taken as
    // they come, which is why the test below exempts three names.
    return {std::clamp<std::int64_t>(int_of(item_at(settings, 0), 5), 1, 40),
            number_of(item_at(settings, 1)).value_or(5.0),
            number_of(item_at(settings, 2)).value_or(0.25),
            number_of(item_at(settings, 3)).value_or(2.0),
            bool_of(item_at(settings, 4), true),
            bool_of(item_at(settings, 5), false)};
}

// The table holds the reach, the cooldown and the equip rate to their declared ranges, where
// the former reads took any number (an integer too).
TEST(InventorySettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    const auto starters = testing::starter_settings("inventory");
    // Without this an empty list of starters would let the comparison pass without comparing
    // anything.
    ASSERT_FALSE(starters.empty());
    testing::expect_readers_agree(inventory_settings_table(), former_inventory_settings,
                                  {"use_range", "cooldown", "equip_rate"}, starters);
}

// The block with its default settings: five slots, equipping allowed to players, dropping not.
const std::string inventory_blocks = "[blocks.inventory]\nversion = \"1\"\n";

// Just the two lists, so a test can compare contents without also spelling out the equipped slot
// and the use stamps.
struct Bar {
    std::vector<std::string> items;
    std::vector<std::int64_t> counts;
};

// Writes through `write_inventory`, which queues no event itself, so setting up a bar adds nothing
// to the events a test looks at. `equipped` counts from 1 and 0 means nothing. A failed assertion
// here returns from this helper only, not from the calling test.
void put_bar(EconomyWorld& w, ScriptId player, const Bar& bar, std::int64_t equipped = 0) {
    InventoryState state;
    state.items = bar.items;
    state.counts = bar.counts;
    state.equipped = equipped;
    ASSERT_TRUE(write_inventory(w.world, player, state));
}

Bar bar_of(EconomyWorld& w, ScriptId player) {
    auto state = read_inventory(w.world, player);
    // A player without a bar reads as two empty lists, which then fail the caller's comparison.
    if (!state) return {};
    return {state->items, state->counts};
}

TEST(Inventory, JoinedPlayersGetAnEmptyBarQuietly) {
    EconomyWorld w("[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = 3\n");
    const ScriptId ann = w.join();
    const auto state = read_inventory(w.world, ann);
    ASSERT_TRUE(state);
    // Compares the whole record, so the equipped slot and the use stamps must have their starting
    // values too.
    EXPECT_EQ(*state, empty_bar(3));
    EXPECT_TRUE(w.events("inventory").empty());
}

TEST(Inventory, GiveStacksTopsUpThenFillsEmptySlots) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    EXPECT_EQ(
        int_result(w.call("inventory", "give", {p, Value::string("wood"), Value::integer(2500)})),
        2500);
    // 2500 splits into 999 + 999 + 502, leaving the last two of the five slots free.
    EXPECT_EQ(bar_of(w, ann).counts, (std::vector<std::int64_t>{999, 999, 502, 0, 0}));
    EXPECT_EQ(
        int_result(w.call("inventory", "give", {p, Value::string("wood"), Value::integer(1000)})),
        1000);
    // The second give first tops up the third slot with 497 and puts the remaining 503 into the
    // fourth.
    EXPECT_EQ(bar_of(w, ann).counts, (std::vector<std::int64_t>{999, 999, 999, 503, 0}));
    // One event for each give, however many slots it touched.
    EXPECT_EQ(w.event_names("inventory"), (std::vector<std::string>{"Changed", "Changed"}));

    // A full bar with no stack of the item below 999 takes nothing and says nothing.
    put_bar(w, ann, {{"a", "b", "c", "d", "e"}, {1, 1, 1, 1, 1}});
    // The two events from the gives above are still queued and would hide whether the next call
    // adds one.
    w.world.events.clear();
    EXPECT_EQ(
        int_result(w.call("inventory", "give", {p, Value::string("wood"), Value::integer(5)})), 0);
    EXPECT_TRUE(w.events("inventory").empty());
}

TEST(Inventory, TakeIsAllOrNothingFromTheBack) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    put_bar(w, ann, {{"gem", "", "", "gem", ""}, {5, 0, 0, 5, 0}});
    // The bar holds 5 + 5 = 10 gems. Asking for 11 must fail without taking the 10 that are there,
    // and asking for 0 is refused as well.
    EXPECT_FALSE(
        bool_result(w.call("inventory", "take", {p, Value::string("gem"), Value::integer(11)})));
    EXPECT_FALSE(
        bool_result(w.call("inventory", "take", {p, Value::string("gem"), Value::integer(0)})));
    EXPECT_TRUE(w.events("inventory").empty());
    EXPECT_TRUE(
        bool_result(w.call("inventory", "take", {p, Value::string("gem"), Value::integer(7)})));
    // Taking 7 empties the rear stack of 5 first and gets the other 2 from the front one, leaving
    // 3. The emptied slot loses its name as well as its count.
    const Bar after = bar_of(w, ann);
    EXPECT_EQ(after.items, (std::vector<std::string>{"gem", "", "", "", ""}));
    EXPECT_EQ(after.counts, (std::vector<std::int64_t>{3, 0, 0, 0, 0}));
}

TEST(Inventory, CountSumsSlotsAboveTheStackLimit) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    put_bar(w, ann, {{"gem", "gem", "gem", "x", ""}, {999, 999, 999, 1, 0}});
    // 3 × 999 = 2997: the limit of 999 holds for one slot, not for the sum. An item that is not in
    // the bar counts as 0.
    EXPECT_EQ(int_result(w.call("inventory", "count", {p, Value::string("gem")})), 2997);
    EXPECT_EQ(int_result(w.call("inventory", "count", {p, Value::string("rock")})), 0);
}

// `take` and `count` fit a long item name to its 32 bytes as `give` does, cut on a character
// boundary: after `give` stored the item under its first 32 bytes,
// the same long name counts and takes it.
TEST(Inventory, LongItemNamesAreCutForCountAndTakeAsForGive) {
    // The first name is 34 one-byte letters. The second is 31 letters and a two-byte character, 33
    // bytes in all, so a plain cut at 32 would split that character.
    for (const std::string& name :
         {std::string(34, 'c'), std::string(31, 'd') + "\xc3\xa9" /* é */}) {
        EconomyWorld w(inventory_blocks);
        const ScriptId ann = w.join();
        const Value p = Value::entity(ann), item = Value::string(name);
        EXPECT_EQ(int_result(w.call("inventory", "give", {p, item, Value::integer(3)})), 3);
        // The first name keeps 32 bytes; the second keeps 31, because its last character is
        // dropped whole.
        const std::string stored = name.substr(0, name[0] == 'c' ? 32 : 31);
        EXPECT_EQ(bar_of(w, ann).items[0], stored);
        EXPECT_EQ(int_result(w.call("inventory", "count", {p, item})), 3);
        EXPECT_TRUE(bool_result(w.call("inventory", "take", {p, item, Value::integer(2)})));
        EXPECT_EQ(bar_of(w, ann).counts[0], 1);
        // The shortened name finds the same stack: 3 given and 2 taken leave 1.
        EXPECT_EQ(int_result(w.call("inventory", "count", {p, Value::string(stored)})), 1);
        // Only 1 is left, so taking 2 fails, and the count must stay at 1.
        EXPECT_FALSE(bool_result(w.call("inventory", "take", {p, item, Value::integer(2)})));
        EXPECT_EQ(bar_of(w, ann).counts[0], 1);
    }
}

TEST(Inventory, EquipAcceptsZeroToTheSlotCount) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    put_bar(w, ann, {{"axe", "", "", "", ""}, {1, 0, 0, 0, 0}});
    struct Case {
        std::int64_t slot;
        bool ok;
        // Whether the call should queue an event, which is separate from whether it succeeds.
        bool changed;
    };
    // The cases build on each other. Slot 1 is equipped, then asked for again, which succeeds
    // without an event; 5 is empty but still a valid slot; 6 lies past the last; 0 unequips what 5
    // left equipped.
    for (const Case& c : {Case{1, true, true}, Case{1, true, false}, Case{5, true, true},
                          Case{6, false, false}, Case{0, true, true}}) {
        w.world.events.clear();
        EXPECT_EQ(bool_result(w.call("inventory", "equip", {p, Value::integer(c.slot)})), c.ok)
            << c.slot;
        EXPECT_EQ(w.events("inventory").size(), c.changed ? 1u : 0u) << c.slot;
    }
    put_bar(w, ann, {{"axe", "", "", "", ""}, {1, 0, 0, 0, 0}}, 1);
    EXPECT_EQ(*w.call("inventory", "equipped", {p}), Value::string("axe"));
    EXPECT_EQ(equipped_item(w.world, ann), "axe");
    // Slot 2 is valid but empty. The script function answers with an empty text, while the C++
    // call gives no value.
    put_bar(w, ann, {{"axe", "", "", "", ""}, {1, 0, 0, 0, 0}}, 2);
    EXPECT_EQ(*w.call("inventory", "equipped", {p}), Value::string(""));
    EXPECT_EQ(equipped_item(w.world, ann), std::nullopt);
}

TEST(Inventory, ClearWritesOnlyWhenTheBarIsNotAlreadyEmpty) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    const Value p = Value::entity(ann);
    // The fresh bar already equals an empty one, so the call succeeds without an event.
    ASSERT_TRUE(w.call("inventory", "clear", {p}));
    EXPECT_TRUE(w.events("inventory").empty());
    // Both bars are empty but have the wrong length, 6 and 4 instead of the configured 5, so
    // clearing has to replace them and report it.
    for (InventoryState other : {empty_bar(6), empty_bar(4)}) {
        ASSERT_TRUE(write_inventory(w.world, ann, other));
        w.world.events.clear();
        ASSERT_TRUE(w.call("inventory", "clear", {p}));
        EXPECT_EQ(*read_inventory(w.world, ann), empty_bar(5));
        EXPECT_EQ(w.event_names("inventory"), std::vector<std::string>{"Changed"});
    }
    // Five empty slots that differ from a new bar in the use stamp alone, which is enough for
    // clearing to count as a change.
    InventoryState used = empty_bar(5);
    used.used = 40;
    ASSERT_TRUE(write_inventory(w.world, ann, used));
    w.world.events.clear();
    ASSERT_TRUE(w.call("inventory", "clear", {p}));
    EXPECT_EQ(w.event_names("inventory"), std::vector<std::string>{"Changed"});
}

TEST(Inventory, ArgumentErrors) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    const ScriptId rock = w.spawn({{"Transform", {}}});
    // Bob is joined directly and the world is not stepped afterwards, so he is a player who has
    // not been handed a bar.
    const auto joined = world::join_player_entity(w.world, "bob");  // no bar yet
    ASSERT_TRUE(joined);
    const Value none = Value::entity(std::nullopt);
    struct Case {
        const char* function;
        ValueList args;
        std::string error;
    };
    // The first two cases have both a bad name and no player, and expect the complaint about the
    // name: it is checked first. The third has a good name and so reaches the player check.
    const std::vector<Case> cases = {
        {"give",
         {none, Value::string("Wood"), Value::integer(1)},
         "\"Wood\" is not an item name ([a-z0-9_], 1 to 32 bytes)"},
        {"give",
         {none, Value::string(""), Value::integer(1)},
         "\"\" is not an item name ([a-z0-9_], 1 to 32 bytes)"},
        {"give",
         {none, Value::string("wood"), Value::integer(1)},
         "argument 0: expected a player entity"},
        {"take",
         {Value::entity(rock), Value::string("wood"), Value::integer(1)},
         fmt::format("entity {} is not a player", rock)},
        {"give",
         {Value::entity(joined->second), Value::string("wood"), Value::integer(1)},
         "the player has no Inventory yet"},
        {"equip",
         {Value::entity(joined->second), Value::integer(1)},
         "the player has no Inventory yet"},
        {"clear", {Value::entity(joined->second)}, "the player has no Inventory yet"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(w.call("inventory", c.function, c.args)), c.error) << c.function;
    }
    // Without a bar, `count` and `equipped` answer quietly.
    EXPECT_EQ(int_result(w.call("inventory", "count",
                                {Value::entity(joined->second), Value::string("wood")})),
              0);
    EXPECT_EQ(*w.call("inventory", "equipped", {Value::entity(joined->second)}), Value::string(""));
    EXPECT_TRUE(inventory_items(w.world, joined->second).empty());
    (void)ann;
}

TEST(Inventory, ItemsSumByFirstAppearance) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    // Gems sum to 2 + 3 = 5 and stay ahead of wood because their first slot comes first. The item
    // with count 0 and the unnamed slot are left out.
    put_bar(w, ann, {{"gem", "", "wood", "gem", "x"}, {2, 0, 4, 3, 0}});
    EXPECT_EQ(inventory_items(w.world, ann),
              (std::vector<std::pair<std::string, std::int64_t>>{{"gem", 5}, {"wood", 4}}));
}

TEST(Inventory, MissingCountsReadAsZeroAndAreWrittenBackWhole) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    // Stored as a script or a save might: three items, one count.
    ASSERT_TRUE(world::apply_world_op(
        w.world, world::op::SetComponent{
                     ann,
                     w.kind("Inventory"),
                     {Value::list({Value::string("gem"), Value::string("wood"), Value::string("")}),
                      Value::list({Value::integer(4)}), Value::integer(0), Value::integer(0),
                      Value::integer(-1)}}));
    const Value p = Value::entity(ann);
    // The second slot names wood but has no stored count, so it holds 0 and does not cause an
    // error.
    EXPECT_EQ(int_result(w.call("inventory", "count", {p, Value::string("wood")})), 0);
    EXPECT_EQ(
        int_result(w.call("inventory", "give", {p, Value::string("wood"), Value::integer(3)})), 3);
    // Looks at the stored values directly. `read_inventory` fills up missing counts itself and
    // would hide whether the give wrote them.
    const ValueList stored = w.values(ann, "Inventory");
    const InventoryState read = read_record<InventoryState>(stored);
    // The counts {4} are read as {4, 0, 0}; wood already names the second slot, so the 3 go there
    // and the empty third slot stays unused.
    EXPECT_EQ(read.counts, (std::vector<std::int64_t>{4, 3, 0}));
    EXPECT_EQ(read.items, (std::vector<std::string>{"gem", "wood", ""}));
}

TEST(Inventory, DropSlotNeedsTheSettingAndUnequips) {
    EconomyWorld off(inventory_blocks);
    const ScriptId ann = off.join();
    // Slot 0 is filled and equipped, so the setting is the only reason left for the drop to fail.
    put_bar(off, ann, {{"axe", "", "", "", ""}, {1, 0, 0, 0, 0}}, 1);
    off.world.events.clear();
    EXPECT_FALSE(drop_slot(off.world, ann, 0));
    EXPECT_TRUE(off.events("inventory").empty());

    EconomyWorld on(
        "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nplayer_drop = true\n");
    const ScriptId bob = on.join();
    put_bar(on, bob, {{"axe", "gem", "", "", ""}, {1, 7, 0, 0, 0}}, 2);
    on.world.events.clear();
    // Slot 2 is empty and 5 is the first past the end. The large value would become 0 if it were
    // narrowed to 32 bits, and slot 0 holds an item, so a lost upper half would show as a
    // successful drop.
    for (std::uint64_t bad : {std::uint64_t{2}, std::uint64_t{5}, std::uint64_t{1} << 40}) {
        EXPECT_FALSE(drop_slot(on.world, bob, bad)) << bad;
    }
    // Slot 1 counted from 0 is the equipped slot 2 counted from 1, so this drop also has to reset
    // `equipped` to 0.
    EXPECT_TRUE(drop_slot(on.world, bob, 1));
    const auto state = *read_inventory(on.world, bob);
    EXPECT_EQ(state.items[1], "");
    EXPECT_EQ(state.counts[1], 0);
    EXPECT_EQ(state.equipped, 0);
    // The order matters as well as the number: `Changed` comes first, then `Dropped`.
    const auto events = on.events("inventory");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(on.event("inventory", "Changed").matches(events[0]));
    EXPECT_TRUE(on.event("inventory", "Dropped").matches(events[1]));
    // The payload carries the 7 that were in the slot, although the stored count is 0 by now.
    EXPECT_EQ(events[1].payload,
              (ValueList{Value::entity(bob), Value::string("gem"), Value::integer(7)}));
    // The client's bag drop, as the game host hands it to the block that claims it, is the
    // same drop.
    const dravo::net::UiReply bag_drop{dravo::net::ui_reply::MenuPick{0, "0", "drop", 1}};
    // Counts the hooks that claim the reply, so that a second claimant, which could drop twice,
    // fails the test.
    int claimed = 0;
    for (const UiReplyHook& hook : block_behaviours().host.ui_replies) {
        if (!hook.claims(bag_drop)) continue;
        ++claimed;
        hook.take(on.world, bob, bag_drop);
    }
    EXPECT_EQ(claimed, 1);
    // The reply's drop emptied slot 0, which still held the axe after the direct drop of slot 1.
    EXPECT_EQ(read_inventory(on.world, bob)->items[0], "");
}

// Equip presses go on as the block's `request` with the slot counted from 0; slot byte 0 is
// dropped. A stand-in `request` records what it is asked.
TEST(Inventory, EquipPressesGoToRequest) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    // Filled by the replacement function below, which captures it by reference.
    std::vector<std::int64_t> asked;
    for (BlockConfig& config : w.world.blocks) {
        if (config.descriptor.name != "inventory") continue;
        for (BlockFunction& f : config.descriptor.functions) {
            if (f.name != "request") continue;
            // With `view` cleared, `native` is the implementation left to answer the call.
            f.view = nullptr;
            f.native = [&](world::World&, ValueList args) -> BlockCallResult {
                asked.push_back(*args[1].as_int());
                return Value::boolean(true);
            };
        }
    }
    const auto key = world::player_entry(w.world, ann)->first;
    // Byte 3 must arrive as 2 and byte 1 as 0. Byte 0 has no slot to name, and sits in the middle
    // to show that dropping it does not stop the presses after it.
    for (std::uint8_t slot : {std::uint8_t{3}, std::uint8_t{0}, std::uint8_t{1}}) {
        world::ControlInput input;
        input.press = world::flag_press(world::PressKind::Equip, slot);
        world::set_player_input(w.world, key, input);
        w.step();
    }
    EXPECT_EQ(asked, (std::vector<std::int64_t>{2, 0}));
}

// One item that is consumed and has no cooldown, and one that is kept and has a cooldown of one
// second, which is 30 ticks in these tests.
const std::string used_items = R"(
[[items]]
id = "potion"
cooldown = 0.0
consume = true

[[items]]
id = "wand"
cooldown = 1.0
)";

// A player's own equips at 30 ticks a second and two a second: one every 15 ticks, never the
// slot already equipped, never past the last slot; `equip` ignores the clock.
TEST(Inventory, RequestedEquipsArePacedAndChecked) {
    EconomyWorld w(inventory_blocks);
    const ScriptId ann = w.join();
    auto request = [&](std::int64_t slot) {
        return bool_result(
            w.call("inventory", "request", {Value::entity(ann), Value::integer(slot)}));
    };
    const std::uint32_t start = w.world.tick;
    w.world.events.clear();
    EXPECT_TRUE(request(1));
    EXPECT_EQ(w.event_names("inventory"), std::vector<std::string>{"Changed"});
    // The clock stores the next tick at which a request is allowed: 30 ticks a second divided by
    // two equips a second is 15.
    EXPECT_EQ(w.values(ann, "EquipClock"), (ValueList{Value::integer(start + 15)}));
    // One tick too early, so an otherwise valid slot is refused.
    w.world.tick = start + 14;
    EXPECT_FALSE(request(2));
    // The clock is open from this tick on, so the next three refusals come from the slot asked for
    // and not from the pacing.
    w.world.tick = start + 15;
    EXPECT_FALSE(request(1));  // already equipped
    EXPECT_FALSE(request(6));  // past the fifth slot
    EXPECT_FALSE(request_equip(w.world, ann, -1));
    w.world.events.clear();
    // Succeeds in the same tick as those refusals, which shows that a refused request does not
    // move the clock.
    EXPECT_TRUE(request(5));
    // Another 15 ticks after the last accepted request.
    w.world.tick = start + 30;
    // 0 is a valid request: it unequips, and is paced like any other.
    EXPECT_TRUE(request(0));
    EXPECT_EQ(w.event_names("inventory"), (std::vector<std::string>{"Changed", "Changed"}));
    EXPECT_EQ(read_inventory(w.world, ann)->equipped, 0);
    EXPECT_EQ(
        error_of(w.call("inventory", "request", {Value::entity(std::nullopt), Value::integer(1)})),
        "argument 0: expected a player entity");

    // Either setting alone stops a player's own requests, while `equip`, the call scripts make,
    // keeps working.
    for (const char* off : {"equip_rate = 0", "player_equip = false"}) {
        EconomyWorld o(inventory_blocks + "[blocks.inventory.settings]\n" + off + "\n");
        const ScriptId bo = o.join();
        EXPECT_FALSE(
            bool_result(o.call("inventory", "request", {Value::entity(bo), Value::integer(1)})))
            << off;
        EXPECT_TRUE(
            bool_result(o.call("inventory", "equip", {Value::entity(bo), Value::integer(1)})))
            << off;
        const auto bar = inventory_slots(o.world, bo, o.world.tick);
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->can_equip) << off;
    }
}

// The bar others read: each slot's cooldown left from the last use (an item's own cooldown
// first, the block's 0.25 s otherwise; nothing left before any use or for an empty slot).
TEST(Inventory, TheItemBarCountsCooldownsDown) {
    EconomyWorld w(inventory_blocks + "[blocks.inventory.settings]\nplayer_drop = true\n" +
                   used_items);
    const ScriptId ann = w.join();
    InventoryState state = empty_bar(4);
    state.items = {"wand", "potion", "rock", ""};
    // One count short on purpose: the fourth slot has to come out as an empty name with 0.
    state.counts = {1, 2, 3};
    state.equipped = 2;
    ASSERT_TRUE(write_inventory(w.world, ann, state));
    auto bar = inventory_slots(w.world, ann, 100);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->has_equipped);
    // Stored as 2, counted from 1; the bar that others read counts from 0.
    EXPECT_EQ(bar->equipped_index, 1);
    EXPECT_EQ(bar->slots.back(), (std::pair<std::string, std::int64_t>{"", 0}));
    using Cooldowns = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Each pair is the ticks left and the full cooldown. The wand has 1.0 s, 30 ticks; the
    // potion's own 0 overrides the block's setting; the other two use 0.25 s, which is 7.5 ticks
    // and comes out as 8. Nothing is left anywhere, as there has been no use.
    EXPECT_EQ(bar->cooldowns, (Cooldowns{{0, 30}, {0, 0}, {0, 8}, {0, 8}}));
    EXPECT_TRUE(bar->can_equip);
    EXPECT_EQ(bar->equip_interval, 15u);
    EXPECT_TRUE(bar->can_drop);
    state.used = 90;
    ASSERT_TRUE(write_inventory(w.world, ann, state));
    // The use was at tick 90 and it is now 100, so 10 ticks have passed: 20 of the wand's 30 are
    // left, and the 8 of the third slot are over.
    EXPECT_EQ(inventory_slots(w.world, ann, 100)->cooldowns,
              (Cooldowns{{20, 30}, {0, 0}, {0, 8}, {0, 8}}));
    // At tick 80 the use at 90 lies ahead; the time left is held to the full 30 instead of growing
    // to 40.
    EXPECT_EQ(inventory_slots(w.world, ann, 80)->cooldowns[0].first, 30u);  // now before the use
    // An id that belongs to no player gives no bar.
    EXPECT_FALSE(inventory_slots(w.world, 9999, 0));
}

// The primary press uses the equipped item once per press and no faster than its cooldown; a
// press inside the cooldown is lost even when the button stays down past it. A consumed item
// leaves an empty slot and `Used` still names it; a ray that hits nothing ends `use_range` along
// the aim.
TEST(Inventory, ThePrimaryPressUsesTheEquippedItemOncePerPress) {
    EconomyWorld w(inventory_blocks + used_items);
    const ScriptId ann = w.join();
    InventoryState state = empty_bar(5);
    state.items[0] = "wand";
    state.counts[0] = 1;
    state.items[1] = "potion";
    state.counts[1] = 1;
    state.equipped = 1;
    ASSERT_TRUE(write_inventory(w.world, ann, state));
    const auto key = world::player_entry(w.world, ann)->first;
    int used = 0;
    std::vector<BlockEvent> uses;
    const world::EventHandle used_event = w.event("inventory", "Used");
    // One call is one tick: it sets the button, steps the world and keeps each `Used` event that
    // step returned.
    auto tick = [&](bool down) {
        world::ControlInput input;
        input.primary = down ? 1 : 0;
        world::set_player_input(w.world, key, input);
        for (BlockEvent& e : w.step()) {
            if (used_event.matches(e)) {
                ++used;
                uses.push_back(std::move(e));
            }
        }
    };
    // Held for three ticks: one use.
    for (bool down : {true, true, true, false}) tick(down);
    // The button stayed down for the second and third tick, and only the first was a new press.
    EXPECT_EQ(used, 1);
    // Pressed again inside the 30-tick cooldown and held past it: nothing.
    for (int i = 0; i < 40; ++i) tick(true);
    EXPECT_EQ(used, 1);
    // More than 30 ticks have passed since the first use, so the release is all that was missing
    // for the next press to count.
    tick(false);
    tick(true);
    EXPECT_EQ(used, 2);
    // The payload is read from `uses[0]`, so an empty list has to stop the test here.
    ASSERT_FALSE(uses.empty());
    const ValueList& payload = uses[0].payload;
    EXPECT_EQ(payload[0], Value::entity(ann));
    EXPECT_EQ(payload[1], Value::string("wand"));
    EXPECT_EQ(payload[2], Value::entity(std::nullopt));
    const auto ray = world::player_aim_ray(w.world, ann);
    ASSERT_TRUE(ray);
    const schema::Vec3 end = *payload[3].as_vec3();
    // The 5 is the default `use_range`; nothing is in the way, so the position is the far end of
    // the ray.
    EXPECT_NEAR(end.x, ray->origin.x + ray->direction.x * 5, 1e-3);
    EXPECT_NEAR(end.z, ray->origin.z + ray->direction.z * 5, 1e-3);
    const auto stamped = read_inventory(w.world, ann);
    EXPECT_GE(stamped->used, 0);
    // The wand's cooldown of one second, in ticks.
    EXPECT_EQ(stamped->ready, stamped->used + 30);

    // The potion has no cooldown: press, release, press uses it every other tick, and the last
    // one empties its slot.
    ASSERT_TRUE(bool_result(w.call("inventory", "equip", {Value::entity(ann), Value::integer(2)})));
    // The button is still down from the wand's second use and has to come up first. That use was
    // only moments ago, but the cooldown compared is the potion's own 0, so it does not block.
    tick(false);
    tick(true);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(uses.back().payload[1], Value::string("potion"));
    // The only potion was consumed, so the slot loses its name and count, although the event above
    // still named it.
    const auto after = read_inventory(w.world, ann);
    EXPECT_EQ(after->items[1], "");
    EXPECT_EQ(after->counts[1], 0);
    tick(false);
    // `equipped` still points at the second slot, which is empty now, so a fresh press finds no
    // item to use.
    tick(true);
    EXPECT_EQ(used, 3);  // nothing left in the equipped slot
}

}  // namespace
}  // namespace morva::blocks
