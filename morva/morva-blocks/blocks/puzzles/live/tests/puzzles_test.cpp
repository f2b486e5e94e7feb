// The puzzle tick over ticks of the real world step: presses on buttons, levers and keyholes,
// plates under players, goals, saved nodes over a stand-in save block and a restart, the
// inputs' feedback, the wires' first tick and doors kept locked, the node cap, and a world
// without nodes left untouched.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/doors/door_records.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/puzzles/reads/puzzles_context.h"
#include "morva/morva-blocks/live/tests/puzzle_scene.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {
namespace {

using namespace testing;

constexpr std::uint16_t k_open = 0, k_show = 2, k_hide = 3;

// The part's engine record, as the world holds it.
const world::Part& part_of(const PuzzleScene& s, ScriptId id) {
    return *s.w.world.store.get<world::Part>(*world::entity_by_id(s.w.world, id));
}

// The settings as the tick, the round reset, the `ui` call and the scene check read them before
// the table.
PuzzlesSettings former_puzzles_settings(std::span<const Value> settings) {
    PuzzlesSettings s;
    s.max_nodes = int_of(item_at(settings, 0), 512);
    s.reset_on_round = !(settings.size() >= 2 && settings[1].as_bool() && !*settings[1].as_bool());
    s.automatic = bool_of(item_at(settings, 2), true);
    s.feedback = bool_of(item_at(settings, 3), true);
    s.ui = settings.size() >= 5 ? bool_of(&settings[4], true) : true;
    return s;
}

// The table holds `max_nodes` to its declared range, where the former readers took any integer.
TEST(PuzzlesSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRange) {
    testing::expect_readers_agree(puzzles_settings_table(), former_puzzles_settings, {"max_nodes"});
}

TEST(PuzzleTick, AWorldWithoutNodesIsLeftAlone) {
    PuzzleScene s;
    s.w.step(3);
    EXPECT_EQ(s.board(), nullptr);
    EXPECT_TRUE(s.heard().empty());
}

TEST(PuzzleTick, ALeverPressFlipsItAndChangesInTheSameTick) {
    PuzzleScene s;
    const ScriptId lever = s.input(0, "Lever", lever_values("l"));
    s.w.step();
    s.heard();
    s.press(0);
    EXPECT_TRUE(read_record<LeverRecord>(s.w.get(lever, "Lever")).on);
    EXPECT_TRUE(s.on("l"));
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Pressed l", "Changed l on"}));
}

TEST(PuzzleTick, TwoPlayersPressingOneLeverInATickLeaveItAsItWas) {
    PuzzleScene s;
    const ScriptId lever = s.input(0, "Lever", lever_values("l"));
    const ScriptId other = s.w.join(0.6f, 0);
    s.w.step();
    s.heard();
    s.w.press(s.player, {0, 1.5f, -2});
    s.w.press(other, {0, 1.5f, -2});
    s.w.step();
    EXPECT_FALSE(read_record<LeverRecord>(s.w.get(lever, "Lever")).on);
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Pressed l", "Pressed l"}));
}

// A button held for no time is on for one tick, but shows lit for 0.3 s (6 ticks at 20 Hz).
TEST(PuzzleTick, AButtonPressFlashesItsPart) {
    PuzzleScene s;
    const ScriptId button = s.input(0, "Button", button_values("b"));
    s.w.step();
    const schema::Rgb grey = part_of(s, button).color;
    s.heard();
    s.w.press(s.player, {0, 1.5f, -2});
    s.w.step();
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Pressed b", "Changed b on"}));
    EXPECT_NE(part_of(s, button).color, grey);
    s.w.step();
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Changed b off"}));
    s.w.step(4);
    EXPECT_NE(part_of(s, button).color, grey);
    s.w.step();
    EXPECT_EQ(part_of(s, button).color, grey);
}

struct KeyCase {
    const char* name;
    bool used;
    bool holds;
    bool consume;
    Value take;
    std::vector<std::string> heard;
    bool used_after;
};

TEST(PuzzleTick, KeyholesNeedTheirKey) {
    const KeyCase cases[] = {
        {"used", true, true, false, Value::boolean(true), {}, true},
        {"no key", false, false, false, Value::boolean(true), {"Refused k"}, false},
        {"take refused", false, true, true, Value::boolean(false), {"Refused k"}, false},
        {"take answers nothing", false, true, true, Value::integer(1), {"Refused k"}, false},
        {"key kept",
         false,
         true,
         false,
         Value::boolean(false),
         {"Pressed k", "Changed k on"},
         true},
        {"key taken", false, true, true, Value::boolean(true), {"Pressed k", "Changed k on"}, true},
    };
    for (const KeyCase& c : cases) {
        PuzzleScene s("[blocks.inventory]\nversion = \"1\"\n[[items]]\nid = \"gold_key\"\n");
        bind_take(s.w.world, c.take);
        const ScriptId hole =
            s.input(0, "Keyhole", keyhole_values("k", "gold_key", c.consume, c.used));
        if (c.holds) s.w.put(s.player, "Inventory", inventory_values("gold_key", 1));
        s.w.step();
        s.heard();
        s.press(0);
        EXPECT_EQ(s.heard(), c.heard) << c.name;
        EXPECT_EQ(read_record<KeyholeRecord>(s.w.get(hole, "Keyhole")).used, c.used_after)
            << c.name;
    }
}

// Without a stand-in the inventory block's own `take` spends the key from the bag.
TEST(PuzzleTick, AConsumedKeyLeavesTheInventoryBlocksOwnBag) {
    PuzzleScene s("[blocks.inventory]\nversion = \"1\"\n[[items]]\nid = \"gold_key\"\n");
    const ScriptId hole = s.input(0, "Keyhole", keyhole_values("k", "gold_key", true, false));
    s.w.step();
    auto count = [&] {
        auto n = call(s.w.world, "inventory", "count",
                      {Value::entity(s.player), Value::string("gold_key")});
        return n && *n && (*n)->as_int() ? *(*n)->as_int() : -1;
    };
    ASSERT_TRUE(call(s.w.world, "inventory", "give",
                     {Value::entity(s.player), Value::string("gold_key"), Value::integer(1)}));
    EXPECT_EQ(count(), 1);
    s.heard();
    s.press(0);
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Pressed k", "Changed k on"}));
    EXPECT_TRUE(read_record<KeyholeRecord>(s.w.get(hole, "Keyhole")).used);
    EXPECT_EQ(count(), 0);
}

TEST(PuzzleTick, WithAutoOffPressesOnlyReport) {
    PuzzleScene s("[blocks.inventory]\nversion = \"1\"\n[blocks.puzzles.settings]\nauto = false\n");
    const ScriptId lever = s.input(-0.6f, "Lever", lever_values("l"));
    s.input(0, "Button", button_values("b"));
    s.input(0.6f, "Keyhole", keyhole_values("k", "gold_key", false));
    s.w.step();
    s.heard();
    for (float x : {-0.6f, 0.0f, 0.6f}) s.press(x);
    EXPECT_EQ(s.heard(), (std::vector<std::string>{"Pressed l", "Pressed b", "Pressed k"}));
    EXPECT_FALSE(read_record<LeverRecord>(s.w.get(lever, "Lever")).on);
}

// A plate under the player turns on, tints green and sinks 5 cm; off, it comes back.
TEST(PuzzleTick, APlateCountsWhoStandsOnIt) {
    PuzzleScene s;
    const ScriptId plate = s.w.part({3, 0.05f, 0}, {1.5f, 0.1f, 1.5f});
    s.w.put(plate, "Plate", plate_values("p"));
    s.w.step();
    EXPECT_FALSE(s.on("p"));
    const schema::Rgb own = part_of(s, plate).color;
    world::teleport_player(s.w.world, s.player, {3, 1.05f, 0});
    s.w.step(2);
    EXPECT_TRUE(s.on("p"));
    s.w.step(4);  // the sink is a 0.15 s tween
    EXPECT_NEAR(s.w.position(plate).y, 0.0f, 1e-5);
    EXPECT_NEAR(part_of(s, plate).color.g, own.g + 0.65f * (0.75f - own.g), 1e-5);
    world::teleport_player(s.w.world, s.player, {-3, 0.91f, 0});
    s.w.step(2);
    EXPECT_FALSE(s.on("p"));
    s.w.step(4);
    EXPECT_NEAR(s.w.position(plate).y, 0.05f, 1e-5);
}

TEST(PuzzleTick, AGoalIsSolvedOnceUntilAReset) {
    PuzzleScene s;
    const ScriptId lever = s.input(0, "Lever", lever_values("l", false, true));
    s.w.step();
    for (int i = 0; i < 3; ++i) s.press(0);
    EXPECT_EQ(s.heard(),
              (std::vector<std::string>{"Pressed l", "Changed l on", "Solved l", "Pressed l",
                                        "Changed l off", "Pressed l", "Changed l on"}));
    EXPECT_EQ(call(s.w.world, "puzzles", "reset", {}), BlockCallResult(std::nullopt));
    s.w.step();
    EXPECT_FALSE(
        read_record<LeverRecord>(s.w.get(lever, "Lever")).on);  // back to how it was first seen
    s.press(0);
    EXPECT_EQ(s.heard(),
              (std::vector<std::string>{"Changed l off", "Pressed l", "Changed l on", "Solved l"}));
}

// A saved goal stores its flag when it turns on; a new world asks for it, comes back on and
// latched without a second Solved; turning it off clears the key.
TEST(PuzzleTick, SavedNodesLiveInWorldFlags) {
    auto store = std::make_shared<FlagStore>();
    const std::string sections = "[blocks.save]\nversion = \"1\"\n";
    {
        PuzzleScene s(sections);
        bind_world_flags(s.w.world, store);
        s.logic("Gate", gate_values("door_1", "or", {"l"}, true, true));
        s.input(0, "Lever", lever_values("l"));
        s.w.step(3);
        EXPECT_EQ(store->lookups, 3);  // asked every tick while the key is absent
        s.press(0);
        EXPECT_EQ(store->flags, (std::map<std::string, bool>{{"puzzle.door_1", true}}));
        s.press(0);  // the lever goes off; the saved gate stays latched on
        EXPECT_TRUE(s.on("door_1"));
    }
    PuzzleScene again(sections);
    bind_world_flags(again.w.world, store);
    again.logic("Gate", gate_values("door_1", "or", {"l"}, true, true));
    again.input(0, "Lever", lever_values("l"));
    again.w.step();
    EXPECT_TRUE(again.on("door_1"));
    EXPECT_EQ(again.heard(), std::vector<std::string>{"Changed door_1 on"});
    EXPECT_EQ(call(again.w.world, "puzzles", "set", {text("door_1"), flag(false)}),
              BlockCallResult(std::nullopt));
    EXPECT_TRUE(store->flags.empty());
}

TEST(PuzzleTick, ASavedNodeWithoutTheSaveBlockAsksOnce) {
    PuzzleScene s;
    s.logic("Gate", gate_values("g", "or", {}, false, true));
    s.w.step(2);
    ASSERT_TRUE(s.board());
    EXPECT_TRUE(s.board()->states.at("g").flag_checked);
}

// An "open" wire keeps its door locked (again after an unlock) and drives it from the first
// tick even while off; a plain part stays put on an off first tick, while show and hide act.
TEST(PuzzleTick, WiresOnTheirFirstTick) {
    PuzzleScene s("[blocks.currency]\nversion = \"1\"\n[blocks.doors]\nversion = \"1\"\n");
    s.input(0, "Lever", lever_values("l"));
    const ScriptId door = s.w.part({5, 1.5f, -5}, {2, 3, 0.2f});
    s.w.put(door, "Door",
            {Value::entity(std::nullopt), flag(false), Value::integer(0), flag(true)});
    s.w.put(door, "Wired", wired_values("l", k_open));
    const ScriptId lift = s.w.part({-5, 1, -5}, {2, 0.5f, 2});
    s.w.put(lift, "Wired", wired_values("l", k_open));
    const ScriptId shown = s.w.part({-8, 1, -5}, {1, 1, 1});
    s.w.put(shown, "Wired", wired_values("l", k_show));
    const ScriptId hidden = s.w.part({8, 1, -5}, {1, 1, 1});
    s.w.put(hidden, "Wired", wired_values("l", k_hide));
    s.w.step();
    const ValueList closed_locked{Value::entity(std::nullopt), flag(true), Value::integer(0),
                                  flag(false)};
    EXPECT_EQ(s.w.get(door, "Door"), closed_locked);
    EXPECT_NEAR(s.w.position(lift).y, 1.0f, 1e-5);
    EXPECT_FALSE(part_of(s, shown).visible);
    EXPECT_TRUE(part_of(s, hidden).visible);
    EXPECT_EQ(call(s.w.world, "doors", "lock", {Value::entity(door), flag(false)}),
              BlockCallResult(flag(true)));
    s.w.step();
    EXPECT_TRUE(read_record<DoorRecord>(s.w.get(door, "Door")).locked);
    // On: the door opens, the plain part rises by its own height.
    s.press(0);
    EXPECT_TRUE(read_record<DoorRecord>(s.w.get(door, "Door")).open);
    s.w.step(22);  // the lift's wire moves it over 1 s
    EXPECT_NEAR(s.w.position(lift).y, 1.5f, 1e-5);
    EXPECT_TRUE(part_of(s, shown).visible);
    EXPECT_FALSE(part_of(s, hidden).collide);  // not collidable
}

// With max_nodes 2 only the first two nodes in reading order exist for the tick: a wire on a
// later node drives its target off.
TEST(PuzzleTick, TheNodeCapDropsLaterNodes) {
    PuzzleScene s("[blocks.puzzles.settings]\nmax_nodes = 2\n");
    s.logic("Button", button_values("b"));
    s.logic("Lever", lever_values("first", true));
    s.logic("Lever", lever_values("second", true));
    const ScriptId part = s.w.part({0, 1, -6}, {1, 1, 1});
    s.w.put(part, "Wired", wired_values("second", k_show));
    s.w.step();
    EXPECT_TRUE(s.on("first"));
    EXPECT_FALSE(s.board()->index.contains("second"));
    EXPECT_FALSE(part_of(s, part).visible);
}

TEST(PuzzleTick, FeedbackOffLeavesPartsAsTheyAre) {
    PuzzleScene s("[blocks.puzzles.settings]\nfeedback = false\n");
    const ScriptId lever = s.input(0, "Lever", lever_values("l"));
    s.w.step();
    const ValueList before = s.w.get(lever, "Part");
    s.press(0);
    EXPECT_TRUE(s.on("l"));
    EXPECT_EQ(s.w.get(lever, "Part"), before);
}

TEST(PuzzleTick, AShownTimerKeepsItsEndsAtCurrent) {
    PuzzleScene s;
    s.logic("Lever", lever_values("in", true));
    const ScriptId timer = s.logic("Timer", timer_values("t", "in", 2, 0, true));
    s.w.step(2);
    const double ends = read_record<TimerRecord>(s.w.get(timer, "Timer")).ends_at;
    EXPECT_GT(ends, 2.0);
    s.w.step(3);
    EXPECT_EQ(read_record<TimerRecord>(s.w.get(timer, "Timer")).ends_at, ends);  // written once
    s.w.step(40);
    EXPECT_EQ(read_record<TimerRecord>(s.w.get(timer, "Timer")).ends_at, 0.0);
}

TEST(PuzzleTick, ARoundStartResetsUnlessTurnedOff) {
    for (const bool keep : {false, true}) {
        // The rounds block is in the game, so its `Started` is the one the puzzles hear.
        const std::string rounds = "[blocks.rounds]\nversion = \"1\"\n";
        PuzzleScene s(rounds + (keep ? "[blocks.puzzles.settings]\nreset_on_round = false\n" : ""));
        const ScriptId lever = s.input(0, "Lever", lever_values("l"));
        s.w.step();
        s.press(0);
        world::emit_block_event(s.w.world, "rounds", "Ended", {});
        world::emit_block_event(s.w.world, "other", "Started", {});
        s.w.step();
        EXPECT_TRUE(read_record<LeverRecord>(s.w.get(lever, "Lever")).on);
        world::emit_block_event(s.w.world, "rounds", "Started", {});
        world::emit_block_event(s.w.world, "rounds", "Started", {});
        s.w.step();
        EXPECT_EQ(read_record<LeverRecord>(s.w.get(lever, "Lever")).on, keep);
    }
}

}  // namespace
}  // namespace morva::blocks
