// The rpg kit's map-event runner on a real world with joined players, tick by tick: arrival
// on a map and on new tiles, pages started by a press, a step, a bump and an arrival (one a
// tick), parallel pages, random battles from the world's seed, walks dropped on arrival, and
// the adventure written once per change.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-blocks/live/kits/rpg/bind_adventure.h"
#include "morva/morva-kit-rpg/events/run/event_calls.h"
#include "morva/morva-kit-rpg/runner/map_runner.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-rpg/battle/encounters.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

// A private 6 x 6 map. In event order: "sign" (1, 1) is pressed, "trap" (3, 3) stepped on,
// the solid "rock" (4, 2) bumped, "hello" and "hello2" run on arrival, "quiet" is an arrival
// page without commands, and "clock" a parallel page that waits 2 ticks before each count.
const char* const town = R"({"size": [6, 6], "tileset_refs": ["images/t.png"], "events": [
  {"id": "sign", "x": 1, "y": 1, "pages": [{"prompt": "Read",
     "commands": [{"cmd": "set_var", "name": "pressed", "add": 1}]}]},
  {"id": "trap", "x": 3, "y": 3, "pages": [{"trigger": "touch",
     "commands": [{"cmd": "set_var", "name": "trapped", "add": 1}]}]},
  {"id": "rock", "x": 4, "y": 2, "pages": [{"trigger": "touch", "solid": true,
     "commands": [{"cmd": "set_var", "name": "bumped", "add": 1}]}]},
  {"id": "hello", "x": 5, "y": 5, "pages": [{"trigger": "enter",
     "commands": [{"cmd": "set_var", "name": "greeted", "add": 1}]}]},
  {"id": "hello2", "x": 5, "y": 4, "pages": [{"trigger": "enter",
     "commands": [{"cmd": "set_var", "name": "greeted2", "add": 1}]}]},
  {"id": "quiet", "x": 0, "y": 5, "pages": [{"trigger": "enter"}]},
  {"id": "clock", "x": 0, "y": 0, "pages": [{"trigger": "parallel",
     "commands": [{"cmd": "wait", "seconds": 0.1},
                  {"cmd": "set_var", "name": "ticks", "add": 1}]}]}]})";

// A private 4 x 4 map whose "lamp" (3, 3) offers "Dim" once "lit" is on, and an 8 x 1
// corridor of random battles.
const char* const cave = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": [
  {"id": "lamp", "x": 3, "y": 3, "pages": [
     {"prompt": "Light", "commands": [{"cmd": "set_flag", "name": "lit"}]},
     {"prompt": "Dim", "conditions": {"flag": "lit"}, "commands": [{"cmd": "heal"}]}]}]})";
const char* const moor =
    R"({"size": [8, 1], "tileset_refs": ["images/t.png"], "encounters": "wild"})";

const char* const tables = R"(
[[heroes]]
id = "ann"
hp = 30
[[enemies]]
id = "slime"
hp = 1
[[troops]]
id = "slimes"
members = [{ enemy = "slime" }]
[[encounters]]
id = "wild"
troops = [{ troop = "slimes", weight = 1 }]
steps = 2
)";

struct Runner {
    RpgWorld w;
    kit_rpg::AdventureCalls calls = rpg_adventure_calls();

    explicit Runner(const std::string& settings = "")
        : w({json_file("town", town), json_file("cave", cave), json_file("moor", moor)},
            settings + tables) {
        for (const GenreKit& kit : live_kits()) {
            if (kit.name == "rpg") w.world.kits = {{"rpg", kit.hooks()}};
        }
    }
    std::pair<std::uint32_t, ScriptId> join(const char* name, const char* map, int x, int y,
                                            std::uint8_t facing = 0) {
        const auto joined = w.join(name);
        EXPECT_EQ(kit_rpg::run_travel(w.world, joined.first, map, x, y, facing), std::nullopt);
        return joined;
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            kit_rpg::rpg_events(w.world, calls);
            ++w.world.tick;
        }
    }
    std::int64_t var(ScriptId player, const char* name) const {
        const auto* state = kit_rpg::kit_state(w.world);
        if (!state || !state->records.contains(player)) return 0;
        const auto& vars = state->records.at(player).vars;
        const auto found = vars.find(name);
        return found == vars.end() ? 0 : found->second;
    }
    void input(ScriptId player, float x, float y, bool press) {
        world::ControlInput in;
        in.stick = {x, y};
        in.interact = press ? 1 : 0;
        world::player_record_of(w.world, player)->input = in;
    }
    // Moves the player by whole tiles (plus an offset off the centre) without a travel.
    void shift(ScriptId player, float dx, float dy) {
        const auto at = *kit_rpg::transform_position(w.world, player);
        world::teleport_player(w.world, player, {at.x + dx, at.y, at.z + dy});
    }
};

// A save block of one player's keys in memory, counting its writes.
struct FakeSave {
    std::map<std::string, Value> store;
    int writes = 0;
    bool pending = false;

    void install(kit_rpg::AdventureCalls& calls) {
        calls.save_on = [](const world::World&) { return true; };
        calls.save_pending = [this](const world::World&, ScriptId) { return pending; };
        calls.save_loaded = [this](const world::World&, ScriptId) { return !pending; };
        calls.read_key = [this](const world::World&, ScriptId,
                                std::string_view k) -> std::optional<Value> {
            const auto found = store.find(std::string(k));
            if (found == store.end()) return std::nullopt;
            return found->second;
        };
        calls.write_key = [this](world::World&, ScriptId, std::string_view k, Value v) {
            ++writes;
            store[std::string(k)] = std::move(v);
            return true;
        };
    }
};

// Arrival pages start one a tick in the map's order, each once; the page without commands is
// recorded and never tried again; going away and coming back runs them again.
TEST(KitRpgRunner, ArrivalPagesRunOnceATickAndAgainOnReturn) {
    Runner r;
    const auto [key, ann] = r.join("ann", "town", 2, 2);
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    for (int i = 0; i < 3; ++i) {
        r.tick();
        seen.emplace_back(r.var(ann, "greeted"), r.var(ann, "greeted2"));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 0}, {1, 1}, {1, 1}}));
    const auto& record = kit_rpg::kit_state(r.w.world)->records.at(ann);
    EXPECT_EQ(record.entered_pages,
              (std::map<std::string, std::uint64_t, std::less<>>{
                  {"hello", 0}, {"hello2", 0}, {"quiet", 0}}));
    EXPECT_EQ(record.last_place, (kit_rpg::MapPlace{"town", 2, 2}));

    ASSERT_EQ(kit_rpg::run_travel(r.w.world, key, "cave", 1, 1, 0), std::nullopt);
    r.tick();
    EXPECT_TRUE(kit_rpg::kit_state(r.w.world)->records.at(ann).entered_pages.empty());
    ASSERT_EQ(kit_rpg::run_travel(r.w.world, key, "town", 2, 2, 0), std::nullopt);
    r.tick(2);
    EXPECT_EQ(r.var(ann, "greeted"), 2);
    EXPECT_EQ(r.var(ann, "greeted2"), 2);
}

// A player who arrives and moves on before reaching a tile centre arrives once: its arrival
// pages, parallel runs and walks are not started over every tick.
TEST(KitRpgRunner, ArrivingOffATileCentreArrivesOnce) {
    Runner r("movement = \"free\"\n");
    const auto [key, ann] = r.join("ann", "town", 2, 2);
    r.shift(ann, 0.3f, 0.2f);
    ASSERT_FALSE(kit_rpg::player_map_tile(r.w.world, ann)->centred);
    r.tick();
    const ScriptId walker = r.w.copies(key, "town").front().second;
    kit_rpg::kit_state_mut(r.w.world).walks.push_back(
        kit_rpg::WalkOrder{std::vector<rpg::StepDir>(40, rpg::StepDir::Down), false, {0, 0},
                           walker, ann});
    r.tick(11);
    EXPECT_EQ(r.var(ann, "greeted"), 1);
    EXPECT_EQ(r.var(ann, "greeted2"), 1);
    EXPECT_GE(r.var(ann, "ticks"), 2);  // the waiting parallel run goes on across ticks
    EXPECT_EQ(kit_rpg::kit_state(r.w.world)->walks.size(), 1u);
    EXPECT_EQ(kit_rpg::kit_state(r.w.world)->records.at(ann).last_place, std::nullopt);

    // A travel to another map does drop the walk.
    ASSERT_EQ(kit_rpg::run_travel(r.w.world, key, "cave", 1, 1, 0), std::nullopt);
    r.tick();
    EXPECT_TRUE(kit_rpg::kit_state(r.w.world)->walks.empty());
}

// A parallel page is stepped every tick, its run going on while it waits and made anew once
// it ended; it runs also while the player's other page runs or it fights.
TEST(KitRpgRunner, ParallelPagesStepEveryTick) {
    Runner r;
    const auto [key, ann] = r.join("ann", "town", 2, 2);
    std::vector<std::int64_t> counts;
    for (int i = 0; i < 8; ++i) {
        r.tick();
        counts.push_back(r.var(ann, "ticks"));
    }
    // A wait of 0.1 s is three ticks at 30 Hz: the count comes every fourth tick.
    EXPECT_EQ(counts, (std::vector<std::int64_t>{0, 0, 0, 1, 1, 1, 1, 2}));
    kit_rpg::kit_state_mut(r.w.world).battles[ann];
    r.tick(4);
    EXPECT_EQ(r.var(ann, "ticks"), 3);
}

// Press, step and bump, each against its own event; a press starts before an arrival page.
TEST(KitRpgRunner, PressStepAndBumpStartTheirPages) {
    Runner r;
    // Below the sign, facing up: a press the first tick, the arrival page the next.
    const auto [key, ann] = r.join("ann", "town", 1, 2, 1);
    r.input(ann, 0, 0, true);
    r.tick();
    EXPECT_EQ(r.var(ann, "pressed"), 1);
    EXPECT_EQ(r.var(ann, "greeted"), 0);
    r.tick(3);  // the button still held: no new press
    EXPECT_EQ(r.var(ann, "pressed"), 1);
    EXPECT_EQ(r.var(ann, "greeted"), 1);
    r.input(ann, 0, 0, false);
    r.tick();
    r.input(ann, 0, 0, true);
    r.tick();
    EXPECT_EQ(r.var(ann, "pressed"), 2);

    // Stepping onto the trap fires once, however long the player stands on it.
    r.input(ann, 0, 0, false);
    ASSERT_EQ(kit_rpg::run_travel(r.w.world, key, "town", 3, 2, 3), std::nullopt);
    r.tick();
    r.shift(ann, 0, 1);
    r.tick(4);
    EXPECT_EQ(r.var(ann, "trapped"), 1);

    // Facing right at (3, 2) the solid rock is in front: each pushed tick bumps it again, a
    // push below 0.3 does not.
    r.shift(ann, 0, -1);
    r.tick();
    const std::int64_t before = r.var(ann, "bumped");
    EXPECT_EQ(before, 0);
    r.input(ann, 0.2f, 0.25f, false);
    r.tick(2);
    EXPECT_EQ(r.var(ann, "bumped"), 0);
    r.input(ann, 0.3f, 0, false);
    r.tick(3);
    EXPECT_EQ(r.var(ann, "bumped"), 3);
}

// A bot walking the maps starts nothing and draws no random battles.
TEST(KitRpgRunner, BotsAreLeftAlone) {
    Runner r;
    const auto bot = world::join_fill_bot(r.w.world, 1);
    ASSERT_TRUE(bot);
    ASSERT_EQ(kit_rpg::run_travel(r.w.world, bot->first, "town", 2, 2, 0), std::nullopt);
    r.tick(3);
    EXPECT_EQ(r.var(bot->second, "greeted"), 0);
    const auto* state = kit_rpg::kit_state(r.w.world);
    EXPECT_TRUE(!state || !state->records.contains(bot->second));
}

// Two players walk the moor tile by tile from one seed: the lower id draws first, each count
// is the rolled one, and the tile where it runs out starts a battle; standing still and
// turning never count down.
TEST(KitRpgRunner, RandomBattlesFollowTheSeed) {
    Runner r;
    const auto [key_a, a] = r.join("ann", "moor", 0, 0, 3);
    const auto [key_b, b] = r.join("bea", "moor", 0, 0, 3);
    ASSERT_LT(a, b);
    // (This seed rolls more than one step for the first player, whose battle would otherwise
    // draw from the generator before the second player rolls.)
    r.w.world.random_state = 12345;

    // The counts the two players should roll, the lower id first.
    world::World scratch;
    scratch.random_state = 12345;
    std::uint32_t want[2];
    for (std::uint32_t& n : want) {
        const double u1 = world::random_unit(scratch);
        const double u2 = world::random_unit(scratch);
        n = rpg::encounter_countdown(2, u1, u2);
    }
    ASSERT_GT(want[0], 1u);
    r.tick();  // arrival on a new tile: both roll and count the first step
    const auto left = [&](ScriptId p) {
        return kit_rpg::kit_state(r.w.world)->records.at(p).encounter_steps_left;
    };
    EXPECT_EQ(left(a), static_cast<std::int32_t>(want[0] - 1));
    EXPECT_EQ(left(b), static_cast<std::int32_t>(want[1] - 1));
    r.tick(5);  // no new tile
    EXPECT_EQ(left(a), static_cast<std::int32_t>(want[0] - 1));

    int steps_a = 1;
    while (!kit_rpg::in_battle(r.w.world, a) && steps_a < 7) {
        r.shift(a, 1, 0);
        r.tick();
        ++steps_a;
    }
    EXPECT_TRUE(kit_rpg::in_battle(r.w.world, a));
    EXPECT_EQ(steps_a, static_cast<int>(want[0]));
    EXPECT_EQ(left(a), 0);
    EXPECT_EQ(kit_rpg::in_battle(r.w.world, b), want[1] == 1);
}

// The adventure is written once after each change, on the player's save tick, and never
// while the stored one is the same.
TEST(KitRpgRunner, TheAdventureIsSavedOncePerChange) {
    Runner r("start_map = \"cave\"\nstart_tile = [1, 1]\n");
    FakeSave save;
    save.install(r.calls);
    const int& writes = save.writes;
    const auto [key, ann] = r.join("ann", "cave", 1, 1);
    r.tick(45);
    EXPECT_EQ(writes, 1);  // the new adventure
    r.tick(45);
    EXPECT_EQ(writes, 1);
    r.shift(ann, 1, 0);
    r.tick(30);
    EXPECT_EQ(writes, 2);  // the new tile
    rpg::set_rpg_var(kit_rpg::kit_state_mut(r.w.world).records[ann], "keys", 2);
    r.tick(30);
    EXPECT_EQ(writes, 3);
    // Off a tile centre nothing is written.
    r.shift(ann, 0.4f, 0);
    rpg::set_rpg_var(kit_rpg::kit_state_mut(r.w.world).records[ann], "keys", 3);
    r.tick(30);
    EXPECT_EQ(writes, 3);
}

// While the player's save is fetched, and on the tick a stored adventure is applied, the
// runner leaves the player alone.
TEST(KitRpgRunner, LoadsHoldThePlayerBack) {
    const std::string settings = "start_map = \"town\"\nstart_tile = [2, 2]\n";
    FakeSave save;
    save.pending = true;
    {
        Runner r(settings);
        save.install(r.calls);
        const auto [key, ann] = r.join("ann", "town", 2, 2);
        r.tick(3);
        EXPECT_EQ(r.var(ann, "greeted"), 0);
        save.pending = false;
        r.tick(15);
        EXPECT_EQ(r.var(ann, "greeted"), 1);
        ASSERT_GE(save.writes, 1);
    }
    Runner r(settings);
    save.install(r.calls);
    const auto [key, ann] = r.join("ann", "town", 2, 2);
    r.tick();
    EXPECT_EQ(r.var(ann, "greeted"), 1);  // the stored number, applied; no page ran
    const world::EventHandle adventure_loaded =
        world::find_block_event(r.w.world.blocks, "rpg", "AdventureLoaded");
    const auto loaded = std::ranges::count_if(
        r.w.world.events, [&](const BlockEvent& e) { return adventure_loaded.matches(e); });
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(kit_rpg::kit_state(r.w.world)->records.at(ann).arrived_map, std::nullopt);
    r.tick();
    EXPECT_EQ(r.var(ann, "greeted"), 2);
}

// Copies show their counting page at once after a change, else within 15 ticks.
TEST(KitRpgRunner, CopiesAreRefreshedOnChangeAndEvery15Ticks) {
    Runner r;
    const auto [key, ann] = r.join("ann", "cave", 1, 1);
    r.w.world.tick = 15 * 10 + 1;
    r.tick();
    const ScriptId lamp = r.w.copies(key, "cave").front().second;
    const auto prompt = [&] { return *r.w.values(lamp, "MapEvent")[3].as_str(); };
    EXPECT_EQ(prompt(), "Light");
    rpg::set_rpg_flag(kit_rpg::kit_state_mut(r.w.world).records[ann], "cave", "lamp", "lit",
                      true);
    r.tick();
    EXPECT_EQ(prompt(), "Dim");
    // A flag gone without a change mark shows on the next 15th tick.
    kit_rpg::kit_state_mut(r.w.world).records[ann].flags.clear();
    r.tick(12);  // the runs at ticks 153 to 164
    EXPECT_EQ(prompt(), "Dim");
    r.tick();
    EXPECT_EQ(prompt(), "Light");
}

// The world step runs the bound runner after its physics.
TEST(KitRpgRunner, TheWorldStepRunsTheRunner) {
    Runner r;
    const auto [key, ann] = r.join("ann", "town", 2, 2);
    (void)world::step_world(r.w.world);
    (void)world::step_world(r.w.world);
    EXPECT_EQ(r.var(ann, "greeted"), 1);
    EXPECT_EQ(r.var(ann, "greeted2"), 1);
}

}  // namespace
}  // namespace morva::blocks
