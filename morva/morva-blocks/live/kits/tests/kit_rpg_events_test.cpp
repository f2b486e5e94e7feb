// The rpg kit's map events on a real world with joined players: the page that counts and the
// events a trigger starts, the press target, starting a page (freeze, EventStarted), and the
// event step: 64 commands a tick, its waits (menu, battle, walk, time, script) and resumes.
#include <gtest/gtest.h>

#include <numbers>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"
#include "morva/morva-kit-rpg/events/run/event_calls.h"
#include "morva/morva-kit-rpg/events/run/event_step.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks {
namespace {

using kit_rpg::kit_state;
using kit_rpg::kit_state_mut;
using kit_rpg::RunningEvent;
using rpg::CommandKind;
using rpg::EventCommand;
using testing::event_command;
using testing::flag_command;
using testing::json_file;
using testing::RpgWorld;

// A private 6 x 6 map: "chest" (1, 1) shows page 1 only with a relic; "plate" (3, 3) is pressed
// on page 0 and stepped on (page 1) once "lit" is set; "ghost" (4, 4) never holds; "post"
// (5, 5) has a page without commands; "gate" (0, 4) counts "self" and a number.
const char* const town = R"({"size": [6, 6], "tileset_refs": ["images/t.png"], "events": [
  {"id": "chest", "x": 1, "y": 1, "pages": [
     {"prompt": "Open", "commands": [{"cmd": "set_flag", "name": "opened"}]},
     {"prompt": "Look", "conditions": {"item": "relic"},
      "commands": [{"cmd": "set_flag", "name": "looked"}]}]},
  {"id": "plate", "x": 3, "y": 3, "pages": [
     {"prompt": "Read", "commands": [{"cmd": "heal"}]},
     {"trigger": "touch", "conditions": {"flag": "lit"}, "commands": [{"cmd": "heal"}]}]},
  {"id": "ghost", "x": 4, "y": 4, "pages": [
     {"trigger": "touch", "conditions": {"flag": "never"}, "commands": [{"cmd": "heal"}]}]},
  {"id": "post", "x": 5, "y": 5, "pages": [{"prompt": "Hm"}]},
  {"id": "gate", "x": 0, "y": 4, "pages": [
     {"trigger": "touch", "conditions": {"var": {"name": "keys", "at_least": 0}},
      "commands": [{"cmd": "heal"}]},
     {"trigger": "touch", "conditions": {"flag": "self"}, "commands": [{"cmd": "heal"}]},
     {"trigger": "touch", "conditions": {"var": {"name": "keys", "at_least": 2}},
      "commands": [{"cmd": "heal"}]}]}]})";

// "slimes" is the one troop, so a battle against another name cannot start. The start party takes
// ann alone, which leaves bob free for the party condition and the recruit command.
const char* const tables = R"(
[[heroes]]
id = "ann"
[[heroes]]
id = "bob"
[[enemies]]
id = "slime"
hp = 1
[[troops]]
id = "slimes"
members = [{ enemy = "slime" }]
)";

// A world with the town map and one joined player, ann, who stands at (2, 2) and faces down, with
// no event on that tile or the one in front. Tests that need other ground travel from here.
// Joining gives the key that travel takes and the entity id that the other calls take.
struct Scene {
    // party_max has to stand before the tables: in TOML a key written after a [[troops]] header
    // would belong to that row and not to the kit's settings.
    RpgWorld w{{json_file("town", town)}, std::string("party_max = 2\n") + tables};
    std::uint32_t key = 0;
    ScriptId player = 0;

    Scene() {
        std::tie(key, player) = w.join("ann");
        (void)world::step_world(w.world);  // the blocks give the new player a bag and a wallet
        // Travel returns nothing when it worked and an error otherwise. Arriving in the town is
        // also what gives the player a copy of each map event, which the prompt, press and walk
        // tests rely on.
        EXPECT_EQ(kit_rpg::run_travel(w.world, key, "town", 2, 2, 0), std::nullopt);
    }

    // The assert ends only this helper. After a failed give the calling test goes on, with the
    // failure recorded.
    void give(const char* item, std::int64_t n) {
        const Value args[] = {Value::entity(player), Value::string(item), Value::integer(n)};
        const auto given = world::call_block_function(w.world, "inventory", "give", args);
        ASSERT_TRUE(given) << given.error();
    }
    // Hands out the live record, so a test can set flags and numbers through it and read back what
    // the event step wrote.
    kit_rpg::AdventureRecord& record() { return kit_state_mut(w.world).records[player]; }
    // The page a press would start, or 99 when there is none: an unknown event, no page that
    // holds, or a counting page with another trigger. No event in the town has more than three
    // pages, so 99 cannot be a real page.
    std::size_t page_of(const char* event) {
        const auto found = kit_rpg::event_page_for_trigger(w.world, player, "town", event,
                                                           kit_rpg::Trigger::press);
        return found ? found->second : 99;
    }
    // The events come in the order of the map file, so the plate stands before the gate in the
    // expected lists.
    std::vector<std::pair<std::string, std::size_t>> touched() {
        return kit_rpg::events_with_trigger(w.world, player, "town", kit_rpg::Trigger::touch);
    }
    // Sets the prompt of the player's copy of the event.
    void prompt(const char* event, const char* text) {
        // An event the player has no copy of is passed over without a failure, and only this
        // player's copies are changed.
        for (const auto& copy : kit_rpg::player_event_copies(w.world, player)) {
            if (copy.event != event) continue;
            // The prompt is field 3 of the MapEvent component, and fields are addressed by
            // position. Moving that field would make this write hit another one.
            ASSERT_TRUE(world::apply_world_op(
                w.world, world::op::SetField{copy.entity, w.kind("MapEvent"), 3, Value::string(text)}));
        }
    }
};

using Touched = std::vector<std::pair<std::string, std::size_t>>;

// The last page whose conditions hold is the one that counts, and only then is its trigger
// compared. With "lit" on, the plate's page 1 counts and is a touch page, so a press finds
// nothing: it does not fall back to page 0, although that page has no conditions.
TEST(KitRpgEvents, ThePageThatCountsDecidesTheTrigger) {
    Scene s;
    EXPECT_EQ(s.page_of("chest"), 0u);
    s.give("relic", 1);
    EXPECT_EQ(s.page_of("chest"), 1u);
    EXPECT_EQ(s.page_of("plate"), 0u);
    EXPECT_EQ(s.page_of("ghost"), 99u);  // no page holds: no event
    EXPECT_EQ(s.page_of("moor"), 99u);
    // An unknown map gives no page, even for an event name that exists in the town.
    EXPECT_EQ(kit_rpg::event_page_for_trigger(s.w.world, s.player, "nowhere", "chest",
                                              kit_rpg::Trigger::press),
              std::nullopt);
    // A var never set holds at least 0, not at least 2.
    EXPECT_EQ(s.touched(), (Touched{{"gate", 0}}));

    // Once "lit" is on, a press on the plate starts nothing and a step starts its page 1.
    rpg::set_rpg_flag(s.record(), "town", "plate", "lit", true);
    EXPECT_EQ(s.page_of("plate"), 99u);
    EXPECT_EQ(s.touched(), (Touched{{"plate", 1}, {"gate", 0}}));
    // The own switch of another event or map does not count for the gate.
    rpg::set_rpg_flag(s.record(), "town", "plate", "self", true);
    rpg::set_rpg_flag(s.record(), "cave", "gate", "self", true);
    EXPECT_EQ(s.touched(), (Touched{{"plate", 1}, {"gate", 0}}));
    rpg::set_rpg_flag(s.record(), "town", "gate", "self", true);
    // With its own switch on and keys at 2, all three pages of the gate hold and the last one,
    // page 2, wins.
    rpg::set_rpg_var(s.record(), "keys", 2);
    EXPECT_EQ(s.touched(), (Touched{{"plate", 1}, {"gate", 2}}));
    // Keys at 1 is below the 2 that page 2 asks for, so the count drops to page 1. Page 0 holds as
    // well (1 is at least 0) but comes earlier.
    rpg::set_rpg_var(s.record(), "keys", 1);
    EXPECT_EQ(s.touched(), (Touched{{"plate", 1}, {"gate", 1}}));
}

// Asking for a page can change the state: testing party_has needs a party, so the first question
// makes the start party and stores it. The door's page names no trigger and therefore answers to a
// press.
TEST(KitRpgEvents, PartyConditionMakesTheStartParty) {
    RpgWorld w({json_file("hall", R"({"size": [3, 3], "tileset_refs": ["images/t.png"],
      "events": [{"id": "door", "x": 1, "y": 1, "pages": [
        {"conditions": {"party_has": "bob"}, "commands": [{"cmd": "heal"}]}]}]})")},
               tables);
    const auto [key, player] = w.join("ann");
    const auto held = [&] {
        return kit_rpg::event_page_for_trigger(w.world, player, "hall", "door",
                                               kit_rpg::Trigger::press)
            .has_value();
    };
    EXPECT_FALSE(held());  // the start party is ann alone, made and kept
    // This must hold before the next line. Subscripting a missing entry would make a party of bob
    // alone, and the test would pass without a start party.
    ASSERT_TRUE(kit_state(w.world)->parties.contains(player));
    kit_state_mut(w.world).parties[player].push_back(rpg::PartyMember{"bob"});
    EXPECT_TRUE(held());
}

// Three rules in order: no target while an event runs or a battle is on, then a prompted copy on
// the tile in front, then a prompted copy underfoot. The last argument of the travel calls sets
// the facing, where 0 is down, so from (1, 0) the player looks at the chest on (1, 1).
TEST(KitRpgEvents, PressTargetPrefersTheTileInFront) {
    Scene s;
    s.prompt("chest", "Open");
    s.prompt("plate", "Read");
    const auto target = [&] { return kit_rpg::press_prompt(s.w.world, s.player); };
    // Facing the chest from above it.
    ASSERT_EQ(kit_rpg::run_travel(s.w.world, s.key, "town", 1, 0, 0), std::nullopt);
    EXPECT_EQ(kit_rpg::press_target(s.w.world, s.player),
              (std::pair<std::string, std::string>{"chest", "Open"}));
    // Standing on the plate, facing an empty tile: the plate.
    ASSERT_EQ(kit_rpg::run_travel(s.w.world, s.key, "town", 3, 3, 1), std::nullopt);
    EXPECT_EQ(target(), "Read");
    // Facing a copy without a prompt while standing on the plate: the plate.
    s.prompt("ghost", "");
    ASSERT_EQ(kit_rpg::run_travel(s.w.world, s.key, "town", 3, 3, 3), std::nullopt);
    EXPECT_EQ(target(), "Read");
    // Facing a prompted copy wins over the one underfoot.
    s.prompt("ghost", "Boo");
    ASSERT_EQ(kit_rpg::run_travel(s.w.world, s.key, "town", 4, 3, 0), std::nullopt);
    EXPECT_EQ(target(), "Boo");
    // Nothing while an event runs or a battle is on.
    kit_state_mut(s.w.world).running[s.player];
    EXPECT_EQ(target(), std::nullopt);
    // The running event is cleared first, so that the next empty answer can only come from the
    // battle.
    kit_state_mut(s.w.world).running.clear();
    // The bare subscript inserts an empty entry for the player. Having an entry is enough to count
    // as being in a battle; its content is not needed here.
    kit_state_mut(s.w.world).battles[s.player];
    EXPECT_EQ(target(), std::nullopt);
    // Another player owns other copies.
    const auto [bob_key, bob] = s.w.join("bob");
    EXPECT_EQ(kit_rpg::press_prompt(s.w.world, bob), std::nullopt);
    EXPECT_TRUE(kit_rpg::player_event_copies(s.w.world, bob).empty());
    // One copy for each of the five events in the town, including the ghost, whose only page never
    // holds.
    EXPECT_EQ(kit_rpg::player_event_copies(s.w.world, s.player).size(), 5u);
}

// The bound kit's press hook makes the rpg kit the owner of the player's press.
TEST(KitRpgEvents, ThePressRoutingAsksTheKit) {
    // The test binds the kit's hooks to the world by hand. The routing then asks the kit: without
    // a prompt in reach it gets no claim, and with one it gets a claim under the kit's name whose
    // label is the prompt.
    Scene s;
    for (const GenreKit& kit : live_kits()) {
        if (kit.name == "rpg") s.w.world.kits = {{"rpg", kit.hooks()}};
    }
    // Guards the loop above: if no live kit were called "rpg", the checks below would say nothing
    // about its hook.
    ASSERT_EQ(s.w.world.kits.size(), 1u);
    EXPECT_EQ(world::walk_press_table(s.w.world, s.player), std::nullopt);
    s.prompt("chest", "Open");
    ASSERT_EQ(kit_rpg::run_travel(s.w.world, s.key, "town", 1, 0, 0), std::nullopt);
    const auto walk = world::walk_press_table(s.w.world, s.player);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->claim, (PressClaim{press_kind::kit, "rpg"}));
    EXPECT_EQ(walk->label, "Open");
}

// The yaw goes to the nearest quarter turn: 0 is down, a quarter turn is right, minus a quarter is
// left, and half a turn either way is up. Whole turns are dropped first: 7.0 less 2 pi is about
// 0.72, under the pi / 4 (about 0.79) where right begins, so it is still down.
TEST(KitRpgEvents, FacingFromTheYaw) {
    Scene s;
    const std::pair<float, rpg::StepDir> cases[] = {
        {0.5f, rpg::StepDir::Down}, {3.0f, rpg::StepDir::Up},     {-3.0f, rpg::StepDir::Up},
        {1.5f, rpg::StepDir::Right}, {-1.5f, rpg::StepDir::Left}, {7.0f, rpg::StepDir::Down},
    };
    for (const auto& [yaw, facing] : cases) {
        ASSERT_TRUE(world::apply_world_op(
            s.w.world, world::op::SetField{s.player, s.w.kind("Transform"), 1, Value::number(yaw)}));
        EXPECT_EQ(kit_rpg::facing_of(s.w.world, s.player), facing) << yaw;
    }
    // An entity that does not exist faces down, so callers need no check of their own.
    EXPECT_EQ(kit_rpg::facing_of(s.w.world, 9999), rpg::StepDir::Down);
}

// Counts what is in the world's event list now. The test using it runs no tick between its starts,
// so both starts are still in the list.
std::size_t started_events(const world::World& world) {
    const world::EventHandle started = world::find_block_event(world.blocks, "rpg", "EventStarted");
    return std::count_if(world.events.begin(), world.events.end(),
                         [&](const BlockEvent& e) { return started.matches(e); });
}

// A refused start leaves no trace: neither a freeze nor an event. The three refusals are a page
// without commands, a page number past the end (the chest has pages 0 and 1) and a map that is not
// loaded.
TEST(KitRpgEvents, StartingAPageFreezesThePlayer) {
    Scene s;
    EXPECT_FALSE(kit_rpg::start_event_page(s.w.world, s.player, "town", "post", 0));  // no commands
    EXPECT_FALSE(kit_rpg::start_event_page(s.w.world, s.player, "town", "chest", 2));
    EXPECT_FALSE(kit_rpg::start_event_page(s.w.world, s.player, "cave", "chest", 0));
    EXPECT_FALSE(world::is_frozen(s.w.world, s.player));
    EXPECT_EQ(started_events(s.w.world), 0u);

    ASSERT_TRUE(kit_rpg::start_event_page(s.w.world, s.player, "town", "chest", 0));
    // Starting does not test the page's conditions: "lit" is off here and page 1 still starts.
    // Choosing a page that holds is the job of the trigger lookups.
    ASSERT_TRUE(kit_rpg::start_event_page(s.w.world, s.player, "town", "plate", 1));
    EXPECT_TRUE(world::is_frozen(s.w.world, s.player));
    EXPECT_EQ(started_events(s.w.world), 2u);
    EXPECT_EQ(s.w.world.events.back().payload,
              (ValueList{Value::entity(s.player), Value::string("town"), Value::string("plate")}));
    const RunningEvent& running = kit_state(s.w.world)->running.at(s.player);
    EXPECT_EQ(running.event, "plate");  // the later page replaced the first
    EXPECT_EQ(running.page, 1u);
    EXPECT_EQ(running.cursor.frames.at(0).commands.size(), 1u);

    // The page runs to its end; the player is released by the same freeze owner.
    RunningEvent event = running;
    kit_rpg::close_event_dialog(s.w.world, s.player, event);  // no menu: nothing to close
    EXPECT_TRUE(kit_state(s.w.world)->ui.empty());
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event));
    // Two starts froze the player and one release frees it, so the freeze is not counted per
    // start.
    kit_rpg::set_event_freeze(s.w.world, s.player, false);
    EXPECT_FALSE(world::is_frozen(s.w.world, s.player));
}

// Builds a running event without starting it: the player is not frozen and nothing is put in the
// kit's running list. The tests step it by hand and own its state. It passes as the town's chest,
// which is what the target "this" refers to.
RunningEvent page(std::vector<EventCommand> commands, bool parallel = false) {
    return kit_rpg::new_running_event("town", "chest", 0, std::move(commands), parallel);
}

// The step returns true while the page has more to do. The first call runs 64 of the 100 commands
// and the second the other 36. The tick does not move between them, so the limit belongs to a
// call, and one call per tick is what makes it a limit per tick.
TEST(KitRpgEventStep, SixtyFourCommandsATick) {
    Scene s;
    std::vector<EventCommand> flags;
    for (int i = 0; i < 100; ++i) flags.push_back(flag_command("f" + std::to_string(i)));
    RunningEvent event = page(flags);
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_EQ(s.record().flags.size(), 64u);
    EXPECT_TRUE(s.record().changed);
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_EQ(s.record().flags.size(), 100u);
}

// Messages for all players in the order they were sent. Nothing takes them out during these tests,
// so the size grows by one with each menu opened or closed.
std::vector<dravo::net::UiMessageDto> ui_of(const world::World& world) {
    std::vector<dravo::net::UiMessageDto> out;
    if (const auto* state = kit_state(world)) {
        for (const auto& [player, message] : state->ui) out.push_back(message);
    }
    return out;
}

// Each step runs up to the next command that needs an answer and stops there. Going on takes two
// changes, made by hand here: the answer goes into the cursor, and the event's wait is set back to
// none. With the wait left in place the step would go on waiting.
TEST(KitRpgEventStep, MenusWaitForTheAnswer) {
    Scene s;
    EventCommand text = event_command(CommandKind::Text);
    text.speaker = "Mara";
    text.text = "Hello";
    EventCommand choice = event_command(CommandKind::Choice);
    choice.text = "Pick";
    // Six options against a limit of four, so "e" and "f" must not show up as replies. Only the
    // first two options have a branch.
    choice.options = {"a", "b", "c", "d", "e", "f"};
    choice.branches = {{flag_command("took_a")}, {flag_command("took_b")}};
    EventCommand inn = event_command(CommandKind::Inn);
    inn.price = 25;
    RunningEvent event = page({text, choice, inn, flag_command("done")});

    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_TRUE(std::holds_alternative<kit_rpg::event_wait::MenuAnswer>(event.wait));
    auto ui = ui_of(s.w.world);
    ASSERT_EQ(ui.size(), 1u);
    const auto& open = std::get<dravo::net::ui::kind::Open>(ui[0]);
    // The same menu number is used for opening here and for closing at the end of the test, which
    // is how the close finds its menu.
    EXPECT_EQ(open.menu.menu, static_cast<std::uint32_t>(-17));
    EXPECT_EQ(open.menu.title, "Mara");
    const auto& dialog = std::get<dravo::net::ui::menu_body::Dialog>(open.menu.body);
    EXPECT_EQ(dialog.text, "Hello");
    EXPECT_EQ(dialog.replies, (std::vector<dravo::net::ui::Reply>{{"next", "Next"}}));
    ASSERT_TRUE(event.dialog);
    // Without an answer the event waits.
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_EQ(ui_of(s.w.world).size(), 1u);

    // The answer (as the menu reply gives it) moves on to the choice: four options at most.
    rpg::resume_waiting_event(event.cursor, {rpg::RunAnswer::Kind::Continue, 0});
    event.wait = kit_rpg::event_wait::None{};
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    ui = ui_of(s.w.world);
    ASSERT_EQ(ui.size(), 2u);
    const auto& chosen = std::get<dravo::net::ui::menu_body::Dialog>(
        std::get<dravo::net::ui::kind::Open>(ui[1]).menu.body);
    // The reply ids are the option positions as text, so the picked number can be used directly as
    // the index of the branch.
    EXPECT_EQ(chosen.replies, (std::vector<dravo::net::ui::Reply>{
                                  {"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"}}));
    // Picking 1 enters the second branch. When that runs out, the page goes on after the choice,
    // so a single step sets "took_b" and already opens the inn's question.
    rpg::resume_waiting_event(event.cursor, {rpg::RunAnswer::Kind::Picked, 1});
    event.wait = kit_rpg::event_wait::None{};
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_TRUE(s.record().flags.contains("took_b"));
    EXPECT_FALSE(s.record().flags.contains("took_a"));
    ui = ui_of(s.w.world);
    ASSERT_EQ(ui.size(), 3u);
    const auto& confirm = std::get<dravo::net::ui::menu_body::Confirm>(
        std::get<dravo::net::ui::kind::Open>(ui[2]).menu.body);
    EXPECT_EQ(confirm.text, "Rest for 25 coins? Your party wakes up healed.");
    EXPECT_EQ(confirm.yes, "Rest");

    // A wait closes the menu the event still shows.
    EventCommand pause = event_command(CommandKind::Wait);
    pause.seconds = 0;
    // Drops the inn's open question instead of answering it, then puts the pause at the cursor's
    // position. The next command read is then the pause, while the inn's menu is still on show.
    event.cursor.waiting.reset();
    event.cursor.frames.back().commands.insert(
        event.cursor.frames.back().commands.begin() + static_cast<long>(event.cursor.frames.back().position), pause);
    event.wait = kit_rpg::event_wait::None{};
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    ui = ui_of(s.w.world);
    ASSERT_EQ(ui.size(), 4u);
    EXPECT_EQ(std::get<dravo::net::ui::kind::Close>(ui[3]).menu, static_cast<std::uint32_t>(-17));
    EXPECT_FALSE(event.dialog);
}

// Both late starts end on tick 14: 0xFFFFFFF0 + 30 and 0xFFFFFFFF + 15 each pass 2^32. A plain
// "tick >= until" would end the first wait at once, because 0xFFFFFFF1 is far above 14, so the
// comparison has to allow for the wrap.
TEST(KitRpgEventStep, WaitsCountTicksAcrossTheWrap) {
    Scene s;
    struct Case {
        std::uint32_t start;
        double seconds;
        std::uint32_t ticks;
    };
    // 30 ticks a second: 0.5 s is 15 ticks, 0.01 s and 0 s one tick each.
    const Case cases[] = {{100, 0.5, 15}, {100, 0.01, 1}, {100, 0, 1},
                          {0xFFFFFFF0u, 1.0, 30}, {0xFFFFFFFFu, 0.5, 15}};
    for (const Case& c : cases) {
        s.w.world.tick = c.start;
        EventCommand pause = event_command(CommandKind::Wait);
        pause.seconds = c.seconds;
        RunningEvent event = page({pause, flag_command("after")});
        // The scene is shared by all the cases, so the flag left by the previous one has to go.
        s.record().flags.clear();
        EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
        const std::uint32_t until = c.start + c.ticks;
        EXPECT_EQ(std::get<kit_rpg::event_wait::UntilTick>(event.wait).tick, until);
        // Just after the start (before any wrap) the event still waits.
        s.w.world.tick = c.start + 1;
        // For a wait of one tick, start + 1 is already the end. A step here would finish the page
        // before the checks below.
        if (c.ticks > 1) {
            EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
        }
        EXPECT_FALSE(s.record().flags.contains("after")) << c.start;
        s.w.world.tick = until - 1;
        EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event)) << c.start;
        EXPECT_FALSE(s.record().flags.contains("after")) << c.start;
        s.w.world.tick = until;
        EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event)) << c.start;
        EXPECT_TRUE(s.record().flags.contains("after")) << c.start;
    }
}

// Nobody answers a menu for a parallel page, so the text is passed over and "a" is set in the same
// step. The one second wait from tick 10 ends at 10 + 30 = 40.
TEST(KitRpgEventStep, ParallelPagesSkipMenusButStillWait) {
    Scene s;
    EventCommand text = event_command(CommandKind::Text);
    EventCommand pause = event_command(CommandKind::Wait);
    pause.seconds = 1;
    RunningEvent event = page({text, flag_command("a"), pause, flag_command("b")}, true);
    s.w.world.tick = 10;
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_TRUE(ui_of(s.w.world).empty());
    EXPECT_TRUE(s.record().flags.contains("a"));
    EXPECT_FALSE(s.record().flags.contains("b"));
    s.w.world.tick = 40;
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_TRUE(s.record().flags.contains("b"));
}

EventCommand battle(const char* troop, const char* on_defeat) {
    EventCommand c = event_command(CommandKind::Battle);
    c.troop = troop;
    c.on_defeat = on_defeat;
    return c;
}

// The step returns false both when a defeat ends the page and when the page runs through, so the
// flag after the battle is what tells the two apart.
TEST(KitRpgEventStep, BattlesWaitAndTheOutcomeDecides) {
    // A battle that cannot start counts as lost: the page ends unless it goes on after a
    // defeat, and then the next command runs in the same tick.
    for (const char* on_defeat : {"", "inn", "continue"}) {
        Scene s;
        RunningEvent event = page({battle("nobody", on_defeat), flag_command("after")});
        const bool goes_on = std::string_view(on_defeat) == "continue";
        EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event)) << on_defeat;
        EXPECT_EQ(s.record().flags.contains("after"), goes_on) << on_defeat;
        EXPECT_FALSE(kit_rpg::in_battle(s.w.world, s.player));
    }
    struct Case {
        const char* outcome;
        const char* on_defeat;
        bool goes_on;
    };
    // In the last case the battle is gone but left no outcome. That does not count as a defeat,
    // and the page goes on.
    const Case cases[] = {{"won", "", true},   {"fled", "", true}, {"lost", "", false},
                          {"lost", "continue", true}, {nullptr, "", true}};
    for (const Case& c : cases) {
        Scene s;
        RunningEvent event = page({battle("slimes", c.on_defeat), flag_command("after")});
        EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
        EXPECT_TRUE(std::holds_alternative<kit_rpg::event_wait::InBattle>(event.wait));
        ASSERT_TRUE(kit_rpg::in_battle(s.w.world, s.player));
        EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));  // still fighting
        // Removing the battle by hand stands in for its end. The waiting event looks for the
        // player's battle first and reads the outcome only once that is gone.
        kit_state_mut(s.w.world).battles.clear();
        if (c.outcome) kit_state_mut(s.w.world).last_outcomes[s.player] = c.outcome;
        EXPECT_EQ(kit_rpg::run_event_step(s.w.world, s.player, event), false);
        EXPECT_EQ(s.record().flags.contains("after"), c.goes_on) << (c.outcome ? c.outcome : "none");
        // The outcome is used up when read. Left in place, it could decide the player's next
        // battle.
        EXPECT_FALSE(kit_state(s.w.world)->last_outcomes.contains(s.player));
    }
}

// Names and values travel as two lists of equal order, all as text: "3" and "true" are not turned
// into a number or a boolean. The page then waits one tick, so a second step on tick 7 does
// nothing and the one on tick 8 goes on.
TEST(KitRpgEventStep, ScriptCommandsAreTold) {
    Scene s;
    EventCommand script = event_command(CommandKind::Script);
    script.name = "quake";
    script.args = {{"power", "3"}, {"loud", "true"}};
    RunningEvent event = page({script, flag_command("after")});
    s.w.world.tick = 7;
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    const BlockEvent& told = s.w.world.events.back();
    EXPECT_TRUE(world::find_block_event(s.w.world.blocks, "rpg", "Command").matches(told));
    EXPECT_EQ(told.payload,
              (ValueList{Value::entity(s.player), Value::string("quake"),
                         Value::list({Value::string("power"), Value::string("loud")}),
                         Value::list({Value::string("3"), Value::string("true")})}));
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_FALSE(s.record().flags.contains("after"));
    s.w.world.tick = 8;
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_TRUE(s.record().flags.contains("after"));
}

// Commands that cannot be met in full do what they can and never stop the page: taking 5 of 2
// herbs leaves 0, and taking a rock the player does not have does nothing. The variable starts at
// 0 and gets 4 twice, which makes 8. With party_max at 2, bob fits in beside ann before she
// leaves.
TEST(KitRpgEventStep, BagPartyAndNumbers) {
    Scene s;
    s.give("herb", 2);
    EventCommand take = event_command(CommandKind::TakeItem);
    take.item = "herb";
    take.count = 5;
    EventCommand take_none = take;
    take_none.item = "rock";
    EventCommand give = event_command(CommandKind::GiveItem);
    give.item = "gem";
    give.count = 3;
    EventCommand add = event_command(CommandKind::SetVar);
    add.name = "n";
    add.add = 4;
    EventCommand set = add;
    set.value = std::numeric_limits<std::int64_t>::max();
    set.add = 1;
    EventCommand recruit = event_command(CommandKind::Recruit);
    recruit.hero = "bob";
    EventCommand dismiss = event_command(CommandKind::Dismiss);
    dismiss.hero = "ann";
    EventCommand dismiss_last = event_command(CommandKind::Dismiss);
    dismiss_last.hero = "bob";
    RunningEvent event = page({take, take_none, give, add, add, recruit, dismiss, dismiss_last});
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_EQ(kit_rpg::inventory_count(s.w.world, s.player, "herb"), 0);
    EXPECT_EQ(kit_rpg::inventory_count(s.w.world, s.player, "gem"), 3);
    EXPECT_EQ(s.record().vars.at("n"), 8);
    const auto party = kit_state(s.w.world)->parties.at(s.player);
    ASSERT_EQ(party.size(), 1u);  // bob joined, ann left, bob stays as the last
    EXPECT_EQ(party[0].id, "bob");

    RunningEvent saturate = page({set});
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, saturate));
    // The number stays at the largest value and does not wrap round to a negative one.
    EXPECT_EQ(s.record().vars.at("n"), std::numeric_limits<std::int64_t>::max());

    // Party commands wait for no battle: they do nothing during one.
    kit_state_mut(s.w.world).battles[s.player];
    RunningEvent during = page({recruit});
    recruit.hero = "ann";
    // A page holds its own copies of the commands, so the new hero needs a new page. Ann is out of
    // the party and one place is free: outside a battle this recruit would work, so the size of 1
    // shows that the battle stopped it.
    during = page({recruit});
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, during));
    EXPECT_EQ(kit_state(s.w.world)->parties.at(s.player).size(), 1u);
}

// 3 coins less 10 would be -7. The command takes what is there and leaves 0; it is not refused
// with the 3 coins kept.
TEST(KitRpgEventStep, CoinsClampAtZero) {
    Scene s;
    const Value three[] = {Value::entity(s.player), Value::integer(3)};
    const auto added = world::call_block_function(s.w.world, "currency", "add", three);
    ASSERT_TRUE(added) << added.error();
    EventCommand gold = event_command(CommandKind::Gold);
    gold.add = -10;
    RunningEvent event = page({gold});
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event));
    const Value who[] = {Value::entity(s.player)};
    EXPECT_EQ(world::call_block_function(s.w.world, "currency", "balance", who).value(),
              Value::integer(0));
}

// One step up, then the rest to the right, so that a test can see the order is kept. Needs at
// least one step, because the first is written without a check.
EventCommand walk(const char* target, std::size_t steps, bool wait) {
    EventCommand c = event_command(CommandKind::Move);
    c.target = target;
    c.path.assign(steps, rpg::StepDir::Right);
    c.path[0] = rpg::StepDir::Up;
    c.wait = wait;
    return c;
}

// The walk path is the first field of GridWalk, as text with one letter per step. A player without
// the component has an empty path.
std::string walk_path(Scene& s) {
    const ValueList values = s.w.values(s.player, "GridWalk");
    return values.empty() ? "" : *values[0].as_str();
}

// 60 + 10 steps make 70, of which the first 64 are kept. The path still begins with "ur", so the
// cut falls on the newest steps.
TEST(KitRpgEventStep, WalksQueueAndWait) {
    Scene s;
    // The player's own path is cut at 64 steps.
    RunningEvent long_walk = page({walk("player", 60, false), walk("player", 10, false)});
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, long_walk));
    EXPECT_EQ(walk_path(s).size(), 64u);
    EXPECT_EQ(walk_path(s).substr(0, 2), "ur");

    // A walk with wait towards a missing copy does not wait.
    RunningEvent missing = page({walk("moor", 2, true), flag_command("after")});
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, missing));
    EXPECT_TRUE(s.record().flags.contains("after"));

    // The event's own copy walks through the walk queue; the event waits until it is done.
    RunningEvent own = page({walk("this", 2, true), flag_command("walked")});
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, own));
    const auto& walks = kit_state(s.w.world)->walks;
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0].path, (std::vector<rpg::StepDir>{rpg::StepDir::Up, rpg::StepDir::Right}));
    EXPECT_EQ(walks[0].owner, s.player);
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, own));
    EXPECT_FALSE(s.record().flags.contains("walked"));
    // Emptying the queue stands in for the copy having finished its walk; the world is not stepped
    // here, so nothing walks by itself.
    kit_state_mut(s.w.world).walks.clear();
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, own));
    EXPECT_TRUE(s.record().flags.contains("walked"));

    // The player walking with wait: until its path is walked.
    RunningEvent mine = page({walk("player", 1, true), flag_command("arrived")});
    // The 64 steps from the start of the test are still on the player, so this walk finds no room
    // for its own step. The wait is for the whole path to be empty, whoever queued it.
    EXPECT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, mine));
    ASSERT_TRUE(world::apply_world_op(
        s.w.world, world::op::SetComponent{s.player, s.w.kind("GridWalk"), {Value::string("")}}));
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, mine));
    EXPECT_TRUE(s.record().flags.contains("arrived"));
}

// Facing left is a yaw of minus a quarter turn, the value that reading the facing turns back into
// left. The turn is immediate, so the page ends in the same step. The tolerance is there because
// the yaw is a rounded float.
TEST(KitRpgEventStep, FaceTurnsTheWalker) {
    Scene s;
    EventCommand face = event_command(CommandKind::Face);
    face.target = "player";
    face.dir = rpg::StepDir::Left;
    RunningEvent event = page({face});
    EXPECT_FALSE(kit_rpg::run_event_step(s.w.world, s.player, event));
    EXPECT_NEAR(*s.w.values(s.player, "Transform")[1].as_float(), -std::numbers::pi / 2, 1e-6);
    EXPECT_EQ(kit_rpg::facing_of(s.w.world, s.player), rpg::StepDir::Left);
}

}  // namespace
}  // namespace morva::blocks
