// The health block: Health for joined players, the damage path through status multipliers and
// shield pools with its event order, healing and maximum changes, deaths, timed and held
// respawns, fall deaths, the call refusals, and the status rules (stacking, room, totals,
// removal and the 32-entry bound).
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/health/reads/health_reads.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

// With this text alone the abilities block is absent: built-in statuses such as `protected` still
// apply, but no `abilities` events are queued.
const std::string health_only = "[blocks.health]\nversion = \"1\"\n";

// `more` lands right behind the abilities table, so it has to open with a table header of its own;
// a bare key there would be read as part of `[blocks.abilities]`.
std::string with_abilities(const std::string& more = "") {
    return health_only + "[blocks.abilities]\nversion = \"1\"\n" + more;
}

// Several settings go in as one string with line breaks between them, as in "auto_respawn =
// false\nrespawn_seconds = 0".
std::string settings(const std::string& lines) {
    return health_only + "[blocks.health.settings]\n" + lines + "\n";
}

Value e(ScriptId id) { return Value::entity(id); }
Value none() { return Value::entity(std::nullopt); }
Value n(double v) { return Value::number(v); }

// A refused call or a non-number is recorded as a test failure and gives -1, which no test here
// expects, so the caller can go on comparing without reading an empty result.
double result_number(const BlockCallResult& answer) {
    if (!answer || !*answer || !(*answer)->as_float()) {
        ADD_FAILURE() << (answer ? "not a number" : answer.error());
        return -1;
    }
    return *(*answer)->as_float();
}

// "block.event" for every queued event of the health and abilities blocks, in queue order.
std::vector<std::string> combat_events(const world::World& world) {
    std::vector<std::string> out;
    for (const BlockEvent& ev : world.events) {
        // Events of other blocks are dropped, so the expected lists hold the combat order alone,
        // with the two blocks' events interleaved as they were queued.
        if (world::testing::of_block(world, ev, "health") ||
            world::testing::of_block(world, ev, "abilities"))
            out.push_back(world::testing::event_name(world, ev));
    }
    return out;
}

// A non-player entity with Health (and a Transform at the point).
ScriptId npc(EconomyWorld& w, double current = 100, schema::Vec3 at = {0, 5, 0}) {
    // The maximum is 100 whatever `current` is. The default height of 5 is well above the default
    // fall line at -50, so an npc does not die of its position unless a test asks for it.
    return w.spawn({{"Transform", {Value::vec3(at)}}, {"Health", {n(current), n(100), n(0)}}});
}

TEST(Health, JoinedPlayersGetHealthAtTheMaxSettingAndGetItBack) {
    EconomyWorld w(settings("max = 250"));
    const ScriptId ann = w.join();
    EXPECT_EQ(read_health(w.world, ann)->current, 250);
    EXPECT_EQ(read_health(w.world, ann)->max, 250);
    // With the component gone, one run of the block systems has to put it back, filled to the
    // setting's 250 and not to the default 100.
    world::remove_component(w.world, ann, w.kind("Health"));
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(read_health(w.world, ann)->current, 250);
}

TEST(Health, PlayerWithoutHealthYet) {
    EconomyWorld w(health_only);
    // Joining through the world itself, not through `w.join()`, leaves the player in the state
    // before the health block has given it `Health`.
    auto joined = world::join_player_entity(w.world, "ann");
    const Value p = e(joined->second);
    // Of the calls that change health, `damage` is the one that reports the missing component;
    // `heal`, `kill` and `setMax` succeed and change nothing.
    EXPECT_EQ(error_of(w.call("health", "damage", {p, n(10), none()})),
              "the player has no Health yet");
    EXPECT_TRUE(w.call("health", "heal", {p, n(10)}).has_value());
    EXPECT_TRUE(w.call("health", "kill", {p, none()}).has_value());
    EXPECT_TRUE(w.call("health", "setMax", {p, n(10)}).has_value());
    // Without `Health` a player is neither alive nor dead, so code must not take one answer as the
    // opposite of the other.
    EXPECT_FALSE(bool_result(w.call("health", "isAlive", {p})));
    EXPECT_FALSE(is_dead(w.world, joined->second));
    // None of the calls above may create the component as a side effect.
    EXPECT_FALSE(world::has_component(w.world, joined->second, w.kind("Health")));
}

// The cases share one world and run in order. An empty `error` means the call goes through: `kill`
// works on an npc, and `isAlive` answers even for no entity, while the player-only calls refuse
// anything that is not a player.
TEST(Health, Refusals) {
    EconomyWorld w(health_only);
    const ScriptId ann = w.join();
    const ScriptId rock = w.part({0, 3, 0}, {1, 1, 1});
    const ScriptId guard = npc(w);
    struct Case {
        const char* function;
        ValueList args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"damage",
         {none(), n(1), none()},
         "argument 0: expected a player or an entity with Health"},
        {"heal", {e(rock), n(1)}, fmt::format("entity {} is not a player and has no Health", rock)},
        {"setMax", {e(9999), n(1)}, "entity 9999 is not a player and has no Health"},
        {"respawn", {none()}, "argument 0: expected a player entity"},
        {"hold", {e(guard), Value::boolean(true)}, fmt::format("entity {} is not a player", guard)},
        {"isHeld", {e(rock)}, fmt::format("entity {} is not a player", rock)},
        {"kill", {e(guard), e(ann)}, ""},
        {"isAlive", {none()}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(w.call("health", c.function, c.args)), c.error) << c.function;
    }
    EXPECT_FALSE(bool_result(w.call("health", "isAlive", {e(rock)})));
    // The outer optional tells whether the entity is dead, the inner one who killed it. The `kill`
    // case above left the guard dead with ann as the killer.
    EXPECT_EQ(dead_state(w.world, guard), std::optional<std::optional<ScriptId>>(ann));
}

// Each case is one hit by bob on ann. Multipliers come first, then shield pools, then health:
// `weak` turns 30 into 60 and leaves 40, while a pool of 20 takes its share of 30 and lets 10
// through, leaving 90.
TEST(Health, DamagePath) {
    struct Case {
        const char* name;
        double health;
        double amount;
        // Statuses given to the target before the hit: (id, shield pool).
        std::vector<std::pair<std::string, std::optional<double>>> target_statuses;
        bool spectating = false;
        bool dead = false;
        // Health after the hit, checked both as the result of the call and as the stored value.
        // Overkill stops at 0: a hit of 50 on 5 health does not leave -45.
        double left;
        // The exact queue order. A pool used up by the hit is announced as `Expired` before
        // `Absorbed`, and a pool that takes the whole hit leaves no `Damaged`.
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"plain hit", 100, 30, {}, false, false, 70, {"Damaged"}},
        {"overkill", 5, 50, {}, false, false, 0, {"Damaged", "Died"}},
        {"nothing dealt", 100, 0, {}, false, false, 100, {}},
        {"protected", 100, 30, {{"protected", std::nullopt}}, false, false, 100, {}},
        {"spectator", 100, 30, {}, true, false, 100, {}},
        {"dead target", 0, 30, {}, false, true, 0, {}},
        {"pool drained",
         100,
         30,
         {{"shielded", 20}},
         false,
         false,
         90,
         {"Expired", "Absorbed", "Damaged"}},
        {"pool holds", 100, 30, {{"shielded", 50}}, false, false, 100, {"Absorbed"}},
        {"doubled weakness", 100, 30, {{"weak", std::nullopt}}, false, false, 40, {"Damaged"}},
    };
    for (const Case& c : cases) {
        EconomyWorld w(with_abilities("[[status]]\nid = \"weak\"\ndamage_taken = 2\n"));
        const ScriptId ann = w.join();
        const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
        // Health is set before the statuses and the kill, since a dead entity takes no status and
        // respawning would refill the health.
        write_health(w.world, ann, c.health, 100, 0);
        for (const auto& [id, pool] : c.target_statuses) {
            ASSERT_TRUE(apply_status(w.world, ann, {id, 10, std::nullopt, pool, 1})) << c.name;
        }
        if (c.dead) kill_entity(w.world, ann, std::nullopt);
        if (c.spectating) world::set_player_mode(w.world, ann, true);
        // The setup queues events of its own, such as `Applied` and `Died`; without this they
        // would stand in front of the hit's events.
        w.world.events.clear();
        EXPECT_EQ(result_number(w.call("health", "damage", {e(ann), n(c.amount), e(bob)})), c.left)
            << c.name;
        EXPECT_EQ(combat_events(w.world), c.events) << c.name;
        EXPECT_EQ(read_health(w.world, ann)->current, c.left) << c.name;
    }
}

// The attacker's multiplier counts before the target's shield: 70 times 1.5 is 105, the pool of 5
// takes it to 100, and ann dies exactly. Taking the pool off first would give 65 times 1.5, or
// 97.5, and leave her alive with 2.5.
TEST(Health, DamageEventPayloadsAndDealtMultiplier) {
    EconomyWorld w(with_abilities("[[status]]\nid = \"rage\"\ndamage_dealt = 1.5\n"));
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    ASSERT_TRUE(apply_status(w.world, bob, {"rage", 10, std::nullopt, std::nullopt, 1}));
    ASSERT_TRUE(apply_status(w.world, ann, {"shielded", 10, std::nullopt, 5.0, 1}));
    w.world.events.clear();
    EXPECT_EQ(result_number(w.call("health", "damage", {e(ann), n(70), e(bob)})), 0);
    // This reads the health block's events alone, so the `Expired` of the emptied pool, which
    // belongs to the abilities block, is not among the three.
    const auto events = w.events("health");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].payload, (ValueList{e(ann), n(5), e(bob)}));    // Absorbed
    EXPECT_EQ(events[1].payload, (ValueList{e(ann), n(100), e(bob)}));  // Damaged: all there was
    EXPECT_EQ(events[2].payload, (ValueList{e(ann), e(bob)}));          // Died
    EXPECT_TRUE(health_depleted(w.world, ann));
}

// Healing stops at the maximum, and queues `Healed` if health rose. A higher maximum leaves the
// current health as it is, a lower one pulls it down (50 becomes 20), and a maximum of 0 is raised
// to 1.
TEST(Health, HealAndSetMax) {
    struct Case {
        const char* function;
        double before;
        double value;
        double current;
        double max;
        bool healed;
    };
    const std::vector<Case> cases = {
        {"heal", 50, 30, 80, 100, true},     {"heal", 90, 30, 100, 100, true},
        {"heal", 100, 30, 100, 100, false},  {"heal", 50, 0, 50, 100, false},
        {"setMax", 50, 200, 50, 200, false}, {"setMax", 50, 20, 20, 20, false},
        {"setMax", 50, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        EconomyWorld w(health_only);
        const ScriptId guard = npc(w, c.before);
        EXPECT_TRUE(w.call("health", c.function, {e(guard), n(c.value)}).has_value());
        EXPECT_EQ(read_health(w.world, guard)->current, c.current) << c.function << c.value;
        EXPECT_EQ(read_health(w.world, guard)->max, c.max) << c.function << c.value;
        EXPECT_EQ(w.event_names("health"),
                  c.healed ? std::vector<std::string>{"Healed"} : std::vector<std::string>{});
    }
    EconomyWorld w(health_only);
    const ScriptId guard = npc(w, 50);
    // Healing a dead entity is accepted but does nothing; coming back to life goes through a
    // respawn.
    kill_entity(w.world, guard, std::nullopt);
    EXPECT_TRUE(w.call("health", "heal", {e(guard), n(10)}).has_value());
    EXPECT_EQ(read_health(w.world, guard)->current, 0);
}

TEST(Health, NpcDeathHasNoRespawnTime) {
    EconomyWorld w(health_only);
    const ScriptId guard = npc(w);
    EXPECT_TRUE(w.call("health", "kill", {e(guard), none()}).has_value());
    // The second kill succeeds as a call but must not queue a second `Died`.
    EXPECT_TRUE(w.call("health", "kill", {e(guard), none()}).has_value());
    EXPECT_EQ(w.event_names("health"), std::vector<std::string>{"Died"});
    EXPECT_EQ(health_respawn_time(w.world, guard), 0);
    EXPECT_TRUE(health_respawn_at(w.world, guard));
    // At 30 ticks a second this is over six seconds, past the default respawn time of 3, so a
    // timed respawn would have shown itself.
    for (int i = 0; i < 200; ++i) w.step();
    EXPECT_TRUE(is_dead(w.world, guard));
    // An explicit respawn works for an npc and refills it to its maximum. The second one below
    // returns false because the guard is alive by then.
    EXPECT_TRUE(respawn_entity(w.world, guard));
    EXPECT_EQ(read_health(w.world, guard)->current, 100);
    EXPECT_FALSE(respawn_entity(w.world, guard));
}

TEST(Health, PlayerRespawnsAfterItsTimeUnlessHeld) {
    EconomyWorld w(settings("respawn_seconds = 1"));
    const ScriptId ann = w.join();
    const Value p = e(ann);
    // Respawning a living player is not an error; the call answers false.
    EXPECT_FALSE(bool_result(w.call("health", "respawn", {p})));
    // Read before the kill, because the respawn time counts from the tick of death.
    const std::uint32_t died_at = w.world.tick;
    kill_entity(w.world, ann, std::nullopt);
    // The time is in world seconds, not ticks: one second is 30 ticks, so a death at tick 60 gives
    // 90 / 30 = 3.
    EXPECT_DOUBLE_EQ(health_respawn_time(w.world, ann), (died_at + 30) / 30.0);
    EXPECT_FALSE(health_respawn_at(w.world, ann));
    EXPECT_FALSE(bool_result(w.call("health", "isAlive", {p})));
    while (w.world.tick < died_at + 30) w.step();
    // When the counter has just reached the respawn tick the player is still dead; the step that
    // runs from that tick brings it back.
    EXPECT_TRUE(is_dead(w.world, ann));
    w.step();
    EXPECT_FALSE(is_dead(w.world, ann));
    EXPECT_EQ(read_health(w.world, ann)->current, 100);
    EXPECT_EQ(health_respawn_time(w.world, ann), 0);

    // Held: stays dead past its time; `respawn` brings it back and leaves it held.
    EXPECT_TRUE(w.call("health", "hold", {p, Value::boolean(true)}).has_value());
    kill_entity(w.world, ann, std::nullopt);
    // Twice the respawn time of 30 ticks, so the hold and not the clock keeps the player dead.
    for (int i = 0; i < 60; ++i) w.step();
    EXPECT_TRUE(is_dead(w.world, ann));
    EXPECT_TRUE(bool_result(w.call("health", "respawn", {p})));
    EXPECT_TRUE(bool_result(w.call("health", "isHeld", {p})));
    EXPECT_TRUE(bool_result(w.call("health", "isAlive", {p})));
}

// A respawn time of 0 would be due at once, so `auto_respawn = false` alone keeps the player dead
// here, and no respawn time is reported.
TEST(Health, NoAutoRespawn) {
    EconomyWorld w(settings("auto_respawn = false\nrespawn_seconds = 0"));
    const ScriptId ann = w.join();
    kill_entity(w.world, ann, std::nullopt);
    EXPECT_EQ(health_respawn_time(w.world, ann), 0);
    for (int i = 0; i < 10; ++i) w.step();
    EXPECT_TRUE(is_dead(w.world, ann));
}

TEST(Health, FallDeaths) {
    // fall_y -50: 0.8 m above it dies, 1.0 m above lives.
    EconomyWorld w(health_only);
    const ScriptId low = npc(w, 100, {0, -49.2f, 0});
    const ScriptId high = npc(w, 100, {5, -49.0f, 0});
    // Running the block systems without a world step checks the entities at the heights they were
    // spawned at.
    world::run_block_systems(w.world, 1);
    EXPECT_TRUE(is_dead(w.world, low));
    EXPECT_FALSE(is_dead(w.world, high));
    // A fall death names no killer.
    EXPECT_EQ(w.events("health").at(0).payload, (ValueList{e(low), none()}));

    EconomyWorld off(settings("fall_death = false"));
    const ScriptId safe = npc(off, 100, {0, -200, 0});
    world::run_block_systems(off.world, 1);
    EXPECT_FALSE(is_dead(off.world, safe));
}

// ---- statuses ----

const std::string status_rows =
    "[[status]]\nid = \"stack3\"\nstack = \"add\"\nmax_stacks = 3\n"
    "[[status]]\nid = \"fresh\"\nstack = \"refresh\"\n"
    "[[status]]\nid = \"once\"\nstack = \"ignore\"\n"
    "[[status]]\nid = \"top\"\nstack = \"strongest\"\nmax_stacks = 3\n"
    "[[status]]\nid = \"slow\"\nspeed = 0.8\nstack = \"add\"\n"
    "[[status]]\nid = \"frail\"\ndamage_taken = 2\n"
    "[[status]]\nid = \"tough\"\ndamage_taken = 0.5\n";

// `add` sums stacks up to `max_stacks`, `refresh` takes the new end even when it is earlier, and
// `ignore` keeps the active entry. `strongest` lets more stacks win even with an earlier end, lets
// a later end win between equal stacks, and drops fewer stacks.
TEST(Statuses, StackRules) {
    struct Step {
        const char* status;
        double seconds;
        std::uint32_t stacks;
        // What `apply_status` returns. At the cap of 3, another 5 seconds changes nothing and
        // gives false, while 8 seconds moves the end and gives true.
        bool changed;
        // Stacks are cut to `max_stacks` before they are compared: for `top`, 5 asked becomes 3,
        // which ties with the 3 stored, and the later end of 9 then decides.
        std::uint32_t stacks_after;
        double ends_after;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // World time stays 0: every end is the seconds asked.
    const std::vector<Case> cases = {
        {"add to the cap",
         {{"stack3", 5, 1, true, 1, 5},
          {"stack3", 5, 1, true, 2, 5},
          {"stack3", 5, 1, true, 3, 5},
          {"stack3", 5, 1, false, 3, 5},
          {"stack3", 8, 1, true, 3, 8}}},
        {"refresh shortens", {{"fresh", 10, 1, true, 1, 10}, {"fresh", 4, 1, true, 1, 4}}},
        {"ignore while active", {{"once", 10, 1, true, 1, 10}, {"once", 20, 1, false, 1, 10}}},
        {"strongest",
         {{"top", 5, 2, true, 2, 5},
          {"top", 50, 1, false, 2, 5},
          {"top", 8, 2, true, 2, 8},
          {"top", 3, 3, true, 3, 3},
          {"top", 9, 5, true, 3, 9},
          {"top", 1, 3, false, 3, 9}}},
    };
    for (const Case& c : cases) {
        EconomyWorld w(with_abilities(status_rows));
        const ScriptId guard = npc(w);
        // The steps of a case build on each other in one world, so their order matters.
        for (const Step& s : c.steps) {
            EXPECT_EQ(apply_status(w.world, guard,
                                   {s.status, s.seconds, std::nullopt, std::nullopt, s.stacks}),
                      s.changed)
                << c.name;
            const auto entries = read_statuses(w.world, guard);
            // Applying a status again changes its entry and does not add a second one.
            ASSERT_EQ(entries.size(), 1u) << c.name;
            EXPECT_EQ(entries[0].stacks, s.stacks_after) << c.name;
            EXPECT_EQ(entries[0].ends_at, s.ends_after) << c.name;
        }
    }
}

TEST(Statuses, EndedEntryIsReusedAndCountsForNothing) {
    EconomyWorld w(with_abilities(status_rows));
    const ScriptId guard = npc(w);
    ASSERT_TRUE(apply_status(w.world, guard, {"once", 0.1, std::nullopt, std::nullopt, 1}));
    ASSERT_TRUE(apply_status(w.world, guard, {"frail", 10, std::nullopt, std::nullopt, 1}));
    w.world.tick = 3;  // 0.1 s at 30 Hz has passed; no expiry has run.
    // An entry past its end counts as no stacks although it is still in the stored list.
    EXPECT_EQ(status_stacks(w.world, guard, "once"), 0u);
    // `once` has the `ignore` rule, so this would be false if the ended entry still counted as
    // active.
    EXPECT_TRUE(apply_status(w.world, guard, {"once", 1, std::nullopt, std::nullopt, 1}));
    const auto entries = read_statuses(w.world, guard);
    // Two entries, with `once` still in front: the ended entry was taken over in place, not
    // appended after `frail`.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "once");
    // The entry's clock starts afresh from the new application, at world time 0.1, not from the
    // first one at 0.
    EXPECT_DOUBLE_EQ(entries[0].next_tick, 0.1 + 1);
}

TEST(Statuses, TotalsAndRefusals) {
    EconomyWorld w(with_abilities(status_rows));
    const ScriptId guard = npc(w);
    ASSERT_TRUE(apply_status(w.world, guard, {"slow", 10, std::nullopt, std::nullopt, 1}));
    ASSERT_TRUE(apply_status(w.world, guard, {"slow", 10, std::nullopt, std::nullopt, 1}));
    ASSERT_TRUE(apply_status(w.world, guard, {"frail", 10, std::nullopt, std::nullopt, 1}));
    ASSERT_TRUE(apply_status(w.world, guard, {"tough", 10, std::nullopt, std::nullopt, 1}));
    const StatusTotals totals = status_multipliers(w.world, guard);
    // A multiplier counts once per stack: two stacks of 0.8 give 0.8 * 0.8 = 0.64, compared with a
    // tolerance because the product is not exact in floating point.
    EXPECT_NEAR(totals.speed, 0.64, 1e-12);
    // Different statuses multiply as well: 2 from `frail` times 0.5 from `tough` is 1.
    EXPECT_EQ(totals.damage_taken, 1);

    const ScriptId rock = w.part({0, 3, 0}, {1, 1, 1});
    const ScriptId fallen = npc(w);
    kill_entity(w.world, fallen, std::nullopt);
    // Four refusals, each returning false: an entity without `Health`, a dead one, an id with no
    // definition, and a duration of 0.
    EXPECT_FALSE(apply_status(w.world, rock, {"slow", 10, std::nullopt, std::nullopt, 1}));
    EXPECT_FALSE(apply_status(w.world, fallen, {"slow", 10, std::nullopt, std::nullopt, 1}));
    EXPECT_FALSE(apply_status(w.world, guard, {"nothing", 10, std::nullopt, std::nullopt, 1}));
    EXPECT_FALSE(apply_status(w.world, guard, {"frail", 0, std::nullopt, std::nullopt, 1}));
}

// `max_effects` bounds the statuses defined in rows: with two active, `tough` is refused. The
// built-ins `shielded` and `protected` still go in past that limit.
TEST(Statuses, RoomForEffects) {
    EconomyWorld w(with_abilities("[blocks.abilities.settings]\nmax_effects = 2\n" + status_rows));
    const ScriptId guard = npc(w);
    ASSERT_TRUE(apply_status(w.world, guard, {"slow", 10, std::nullopt, std::nullopt, 1}));
    ASSERT_TRUE(apply_status(w.world, guard, {"frail", 10, std::nullopt, std::nullopt, 1}));
    EXPECT_FALSE(apply_status(w.world, guard, {"tough", 10, std::nullopt, std::nullopt, 1}));
    EXPECT_TRUE(apply_status(w.world, guard, {"shielded", 10, std::nullopt, std::nullopt, 1}));
    EXPECT_TRUE(apply_status(w.world, guard, {"protected", 10, std::nullopt, std::nullopt, 1}));
}

TEST(Statuses, ListNeverPassesThirtyTwo) {
    std::string rows;
    for (int i = 0; i < 32; ++i) rows += fmt::format("[[status]]\nid = \"s{}\"\n", i);
    // `max_effects` is raised to 32, since its default of 16 would refuse the rows before the list
    // itself was full.
    EconomyWorld w(with_abilities("[blocks.abilities.settings]\nmax_effects = 32\n" + rows));
    const ScriptId guard = npc(w);
    // One short status, then 31 long ones: the list is full.
    ASSERT_TRUE(apply_status(w.world, guard, {"s0", 0.1, std::nullopt, std::nullopt, 1}));
    for (int i = 1; i < 32; ++i) {
        ASSERT_TRUE(apply_status(w.world, guard,
                                 {fmt::format("s{}", i), 60, std::nullopt, std::nullopt, 1}));
    }
    // A built-in is exempt from `max_effects` but not from the bound on the list.
    EXPECT_FALSE(apply_status(w.world, guard, {"shielded", 10, std::nullopt, std::nullopt, 1}));
    // Once s0 has ended it makes room (announced as ended), built-in or not.
    w.world.tick = 6;
    w.world.events.clear();
    EXPECT_TRUE(apply_status(w.world, guard, {"shielded", 10, std::nullopt, std::nullopt, 1}));
    // The ended entry is announced before the one that takes its room, so a listener sees the old
    // status go first.
    EXPECT_EQ(combat_events(w.world), (std::vector<std::string>{"Expired", "Applied"}));
    EXPECT_EQ(read_statuses(w.world, guard).size(), 32u);
    // All 32 entries are active again, so neither a built-in nor a row finds room.
    EXPECT_FALSE(apply_status(w.world, guard, {"protected", 10, std::nullopt, std::nullopt, 1}));
    EXPECT_FALSE(apply_status(w.world, guard, {"s0", 10, std::nullopt, std::nullopt, 1}));
}

TEST(Statuses, RemovalExpiryAndEvents) {
    EconomyWorld w(with_abilities(status_rows));
    const ScriptId guard = npc(w);
    // The arguments are 10 seconds, source 7, no shield given and 2 stacks; `Applied` then carries
    // the stack count and the entry keeps the source.
    ASSERT_TRUE(apply_status(w.world, guard, {"stack3", 10, 7, std::nullopt, 2}));
    ASSERT_TRUE(apply_status(w.world, guard, {"frail", 0.5, std::nullopt, std::nullopt, 1}));
    auto applied = w.events("abilities");
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].payload,
              (ValueList{e(guard), Value::string("stack3"), Value::integer(2)}));
    EXPECT_EQ(read_statuses(w.world, guard)[0].source, std::optional<ScriptId>(7));
    w.world.events.clear();
    // The abilities block's own step expires statuses: health's check leaves them.
    w.world.tick = 30;
    world::run_block_systems(w.world, 1);
    // Tick 30 is one second, past the 0.5 of `frail` but not the 10 of `stack3`, so one entry is
    // left.
    expire_statuses(w.world);
    EXPECT_EQ(read_statuses(w.world, guard).size(), 1u);
    // `frail` has already expired, so removing it gives false and must not announce it again.
    EXPECT_FALSE(remove_status(w.world, guard, "frail"));
    EXPECT_TRUE(remove_status(w.world, guard, "stack3"));
    // `Status` is stored as six lists, and removing the last entry has to empty all of them
    // together.
    const auto values = w.values(guard, "Status");
    ASSERT_EQ(values.size(), 6u);
    for (const Value& list : values) EXPECT_TRUE(list.as_list() && list.as_list()->empty());
    auto expired = w.events("abilities");
    // One event for the expiry of `frail` and one for the removal of `stack3`, in that order: both
    // ways of ending a status are announced alike.
    ASSERT_EQ(expired.size(), 2u);
    EXPECT_EQ(expired[1].payload, (ValueList{e(guard), Value::string("stack3")}));
}

// Without the abilities block the health block's own systems have to end statuses. Tick 15 is
// exactly 0.5 seconds, so an end equal to the present time already counts as reached.
TEST(Statuses, HealthCheckExpiresWithoutAbilities) {
    EconomyWorld w(health_only);
    const ScriptId guard = npc(w);
    ASSERT_TRUE(apply_status(w.world, guard, {"protected", 0.5, std::nullopt, std::nullopt, 1}));
    EXPECT_TRUE(w.events("abilities").empty());
    w.world.tick = 15;
    world::run_block_systems(w.world, 1);
    EXPECT_TRUE(read_statuses(w.world, guard).empty());
}

// The hand-written reads the settings table replaced, kept to check that both read alike.
HealthSettings former_health_settings(std::span<const Value> settings) {
    // Settings are read by position, so this order has to match the table's: maximum health,
    // respawn seconds, fall height, then the two flags. The second arguments are the defaults.
    return {float_of(item_at(settings, 0), 100), float_of(item_at(settings, 1), 3),
            float_of(item_at(settings, 2), -50), bool_of(item_at(settings, 3), true),
            bool_of(item_at(settings, 4), true)};
}

// The table holds the numbers to their declared ranges, where the former reads took any.
TEST(HealthSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // The names listed are the three number settings, which the declared ranges can cut; the two
    // flags are not among them.
    testing::expect_readers_agree(health_settings_table(), former_health_settings,
                                  {"max", "respawn_seconds", "fall_y"});
}

}  // namespace
}  // namespace morva::blocks
