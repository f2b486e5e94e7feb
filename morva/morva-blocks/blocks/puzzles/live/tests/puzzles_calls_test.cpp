// The puzzles block's calls on the mechanism world: `state`, `set`, `pulse`, `reset`, `wire`
// and `ui`, their refusals, rewiring a part at run time, and the bots' view of the inputs.

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/doors/door_records.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_calls.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_prompt.h"
#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/live/tests/puzzle_scene.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"

namespace morva::blocks {
namespace {

using namespace testing;

BlockCallResult failure(std::string text) { return std::unexpected(std::move(text)); }

TEST(PuzzleCalls, StateSetAndPulse) {
    PuzzleScene s;
    s.logic("Gate", gate_values("g", "or", {"l"}));
    s.logic("Lever", lever_values("l"));
    s.logic("Counter", {text("c"), text("l"), Value::integer(3), flag(false), flag(false)});
    s.logic("Button", button_values("b", 0.2));
    EXPECT_EQ(call(s.w.world, "puzzles", "state", {text("g")}), BlockCallResult(flag(false)));
    EXPECT_EQ(call(s.w.world, "puzzles", "state", {text("nope")}),
              failure("no puzzle node has the id \"nope\""));
    EXPECT_EQ(puzzles_state(s.w.world, {Value::integer(4)}),
              failure("no puzzle node has the id \"\""));
    // A latched gate stays on whatever its input does; set false latches it off.
    call(s.w.world, "puzzles", "set", {text("g"), flag(true)});
    call(s.w.world, "puzzles", "set", {text("c"), flag(true)});
    s.w.step(2);
    EXPECT_TRUE(s.on("g"));
    EXPECT_TRUE(s.on("c"));
    EXPECT_EQ(s.board()->states.at("c").count, 3u);
    call(s.w.world, "puzzles", "set", {text("g"), flag(false)});
    s.w.step();
    EXPECT_FALSE(s.on("g"));
    // A pulse on a latched-off node: on for exactly one evaluation.
    call(s.w.world, "puzzles", "pulse", {text("g")});
    s.w.step();
    EXPECT_EQ(call(s.w.world, "puzzles", "state", {text("g")}), BlockCallResult(flag(true)));
    s.w.step();
    EXPECT_FALSE(s.on("g"));
    // Setting a button only presses it: it falls back after its hold.
    call(s.w.world, "puzzles", "set", {text("b"), flag(true)});
    s.w.step();
    EXPECT_TRUE(s.on("b"));
    s.w.step(5);
    EXPECT_FALSE(s.on("b"));
    // `set` with only an id turns the node off.
    EXPECT_EQ(puzzles_set(s.w.world, {text("c")}), BlockCallResult(std::nullopt));
    s.w.step();
    EXPECT_FALSE(s.on("c"));
}

TEST(PuzzleCalls, ResetPutsEveryNodeBack) {
    auto store = std::make_shared<FlagStore>();
    PuzzleScene s("[blocks.save]\nversion = \"1\"\n[blocks.inventory]\nversion = \"1\"\n");
    bind_world_flags(s.w.world, store);
    const ScriptId lever = s.logic("Lever", lever_values("l", true));
    const ScriptId hole = s.logic("Keyhole", keyhole_values("k", "key", false, true));
    const ScriptId timer = s.logic("Timer", timer_values("t", "l", 5, 0, true));
    s.logic("Gate", gate_values("goal", "or", {"l"}, true, true));
    s.w.step(3);
    EXPECT_EQ(store->flags.size(), 1u);
    call(s.w.world, "puzzles", "set", {text("l"), flag(false)});
    call(s.w.world, "puzzles", "set", {text("k"), flag(false)});
    s.w.step();
    s.heard();
    EXPECT_EQ(call(s.w.world, "puzzles", "reset", {}), BlockCallResult(std::nullopt));
    EXPECT_TRUE(read_record<LeverRecord>(s.w.get(lever, "Lever")).on);  // on, as first seen
    EXPECT_FALSE(read_record<KeyholeRecord>(s.w.get(hole, "Keyhole")).used);
    EXPECT_EQ(read_record<TimerRecord>(s.w.get(timer, "Timer")).ends_at, 0.0);
    EXPECT_TRUE(store->flags.empty());
    const NodeState& goal = s.board()->states.at("goal");
    EXPECT_TRUE(goal.on && goal.flag_checked && !goal.announced && !goal.latch);
    s.w.step();
    // The lever is on again; the goal kept its output, so it neither changes nor stores its
    // flag again, and its cleared flag is not looked up.
    EXPECT_EQ(s.heard(), std::vector<std::string>{"Changed l on"});
    EXPECT_TRUE(store->flags.empty());
}

// A saved node's flag goes into the save block's own store under its run-time key, which the
// store's key rule takes; a reset clears it there.
TEST(PuzzleCalls, SavedNodesKeepTheirFlagInTheSaveBlocksOwnStore) {
    const std::string blocks = "[blocks.save]\nversion = \"1\"\n";
    PuzzleScene s(blocks);
    s.logic("Lever", lever_values("l", true));
    s.logic("Gate", gate_values("goal", "or", {"l"}, true, true));
    const ValueList key = {text(puzzle_world_key("goal"))};
    auto show = [](const BlockCallResult& r) {
        if (!r) return "error: " + r.error();
        if (!*r) return std::string("nothing");
        const bool* b = (*r)->as_bool();
        return b ? std::string(*b ? "true" : "false") : std::string("another value");
    };
    EXPECT_EQ(show(call(s.w.world, "save", "worldFlag", key)), "nothing");
    s.w.step(3);
    EXPECT_EQ(show(call(s.w.world, "save", "worldFlag", key)), "true");
    EXPECT_EQ(call(s.w.world, "save", "worldFlag", key), BlockCallResult(flag(true)));
    EXPECT_EQ(call(s.w.world, "puzzles", "reset", {}), BlockCallResult(std::nullopt));
    EXPECT_EQ(show(call(s.w.world, "save", "worldFlag", key)), "nothing");
}

TEST(PuzzleCalls, WireRefusalsChangeNothing) {
    PuzzleScene s;
    s.logic("Lever", lever_values("l"));
    const ScriptId bare = s.w.spawn_bare();
    const ScriptId part = s.w.part({0, 1, -6}, {1, 1, 1});
    struct Case {
        ValueList args;
        BlockCallResult answer;
    };
    const Case cases[] = {
        {{Value::entity(9999), text("l"), text("open"), Value::list({})},
         failure("argument 0: expected a part entity")},
        {{Value::entity(part), text("x"), text("open"), Value::list({})},
         failure("no puzzle node has the id \"x\"")},
        {{Value::entity(part), text("l"), text("fly"), Value::list({})},
         failure("unknown action \"fly\": open, light, show, hide, enable, event")},
        {{Value::entity(bare), text("l"), text("open"), Value::list({})},
         failure("a wire that does \"open\" needs a Door or a Part on its entity")},
        {{Value::entity(part), text("l"), text("light"), Value::list({})},
         failure("a wire that does \"light\" needs a Light on its entity")},
        {{Value::entity(part), text("l"), text("enable"), Value::list({})},
         failure("a wire that does \"enable\" needs a Dropper, Emitter or Spawner on its entity")},
        {{Value::entity(bare), text("l"), text("event"), Value::list({})}, flag(true)},
    };
    for (const Case& c : cases) EXPECT_EQ(puzzles_wire(s.w.world, c.args), c.answer);
    EXPECT_TRUE(s.w.get(part, "Wired").empty());
}

// Rewiring: the same link again is left alone; a new value re-applies at the next tick; the
// old "open" wiring of a door closes and unlocks it first. A refused edit keeps the old wiring.
TEST(PuzzleCalls, WireReplacesTheOldWiring) {
    PuzzleScene s("[blocks.currency]\nversion = \"1\"\n[blocks.doors]\nversion = \"1\"\n");
    s.logic("Lever", lever_values("l", true));
    const ScriptId part = s.w.part({0, 1, -6}, {1, 2, 1});
    EXPECT_EQ(call(s.w.world, "puzzles", "wire",
                   {Value::entity(part), text("l"), text("open"), Value::list({})}),
              BlockCallResult(flag(true)));
    EXPECT_EQ(s.w.get(part, "Wired"), wired_values("l", 0));
    s.w.step(22);                                   // a wire moves its part over 1 s
    EXPECT_NEAR(s.w.position(part).y, 3.0f, 1e-5);  // up by its own height
    EXPECT_EQ(call(s.w.world, "puzzles", "wire",
                   {Value::entity(part), text("l"), text("open"), Value::list({})}),
              BlockCallResult(flag(true)));
    EXPECT_TRUE(s.board()->applied.contains(part));
    EXPECT_EQ(
        call(s.w.world, "puzzles", "wire",
             {Value::entity(part), text("l"), text("open"), Value::list({Value::vec3(0, 0, 2)})}),
        BlockCallResult(flag(true)));
    // The old wiring undone: the part tweens back down.
    const auto back = tween_state(s.w.get(part, "Tween")).to_position;
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->y, 1.0f, 1e-5);
    s.w.step(22);
    EXPECT_NEAR(s.w.position(part).z, -4.0f, 1e-5);
    EXPECT_NEAR(s.w.position(part).y, 1.0f, 1e-5);

    const ScriptId door = s.w.part({6, 1.5f, -6}, {2, 3, 0.2f});
    s.w.put(door, "Door",
            {Value::entity(std::nullopt), flag(false), Value::integer(0), flag(false)});
    call(s.w.world, "puzzles", "wire",
         {Value::entity(door), text("l"), text("open"), Value::list({})});
    s.w.step();
    EXPECT_EQ(s.w.get(door, "Door"),
              (ValueList{Value::entity(std::nullopt), flag(true), Value::integer(0), flag(true)}));
    const float nan = std::nanf("");
    const BlockCallResult refused = puzzles_wire(
        s.w.world,
        {Value::entity(door), text("l"), text("show"), Value::list({Value::vec3(nan, 0, 0)})});
    EXPECT_FALSE(refused);
    EXPECT_EQ(s.w.get(door, "Wired"), wired_values("l", 0));
    EXPECT_TRUE(read_record<DoorRecord>(s.w.get(door, "Door")).open);
    call(s.w.world, "puzzles", "wire",
         {Value::entity(door), text("l"), text("show"), Value::list({})});
    EXPECT_EQ(s.w.get(door, "Door"), (ValueList{Value::entity(std::nullopt), flag(false),
                                                Value::integer(0), flag(false)}));
}

TEST(PuzzleCalls, UiFollowsItsSetting) {
    PuzzleScene on;
    EXPECT_EQ(call(on.w.world, "puzzles", "ui", {}), BlockCallResult(flag(true)));
    PuzzleScene off("[blocks.puzzles.settings]\nui = false\n");
    EXPECT_EQ(call(off.w.world, "puzzles", "ui", {}), BlockCallResult(flag(false)));
}

TEST(PuzzleBots, InputsAPlayerCouldUse) {
    PuzzleScene s("[blocks.inventory]\nversion = \"1\"\n");
    s.input(-1, "Button", button_values("b"));
    s.input(0, "Keyhole", keyhole_values("k", "key", false));
    s.input(1, "Keyhole", keyhole_values("u", "key", false, true));
    s.logic("Lever", lever_values("hidden"));  // no Transform: never listed
    const ScriptId plate = s.w.part({4, 0.1f, 0}, {1, 0.2f, 1});
    s.w.put(plate, "Plate", plate_values("p"));
    const ScriptId pressed = s.w.part({6, 0.1f, 0}, {1, 0.2f, 1});
    s.w.put(pressed, "Plate", plate_values("q"));
    call(s.w.world, "puzzles", "set", {text("q"), flag(true)});
    s.w.step();
    PuzzleBotInputs seen = puzzle_input_for_bot(s.w.world, s.player);
    EXPECT_EQ(seen.presses, (std::vector<Vec3>{{-1, 1.5f, -2}}));
    ASSERT_EQ(seen.plates.size(), 1u);
    EXPECT_NEAR(seen.plates[0].y, 0.2f, 1e-5);
    s.w.put(s.player, "Inventory", inventory_values("key", 1));
    seen = puzzle_input_for_bot(s.w.world, s.player);
    EXPECT_EQ(seen.presses, (std::vector<Vec3>{{-1, 1.5f, -2}, {0, 1.5f, -2}}));
    // The block registers the same query for the bots.
    const auto* query = block_behaviours().bot_query<PuzzleBotQuery>("puzzle_input_for_bot");
    ASSERT_TRUE(query);
    EXPECT_EQ((*query)(s.w.world, s.player), seen);
}

}  // namespace
}  // namespace morva::blocks
