// The combat blocks' per-tick work with 50 players that each carry health, three statuses and
// a loadout, are armed (a hitscan pistol, an eight-pellet shotgun or a rocket, in turn) with a
// rewind history, and hold primary: the systems of the health, weapons, abilities and stock3d
// blocks for one tick; and one shot of each weapon against the 49 others.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/weapons/live/firing.h"
#include "morva/morva-blocks/blocks/weapons/live/rewind_history.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace {

using namespace morva::world;
namespace mb = morva::blocks;

Value S(const char* s) { return Value::string(s); }
Value N(double v) { return Value::number(v); }

// The values are positional and must follow the column order of the abilities table they are put
// in. Only the id, `speed` (index 6) and `dot` (index 9) vary; "burn", for one, passes 1 for both,
// while "slow" passes 0.8 and 0.
ValueList status_row(const char* id, double speed, double dot) {
    return {S(id),
            S(""),
            S(""),
            Value::enumeration(1),
            Value::enumeration(1),
            Value::integer(5),
            N(speed),
            N(1),
            N(1),
            N(dot),
            N(0),
            Value::boolean(false),
            N(0),
            Value::boolean(false),
            Value::enumeration(0),
            Value::color(0, 0, 0)};
}

struct Arena {
    World world;
    std::vector<ScriptId> players;
};

// Order matters here: the world and ground come first, then the players, then one pass of phase 0,
// and only then weapons, statuses and held input. The rewind history is recorded last, when
// everyone is in place.
Arena make_arena() {
    // Each pair is a setting's index and its value. The lists are parallel, one entry per weapon
    // in the order pistol, shotgun, rocket, so a new weapon needs an entry in each. The shotgun's
    // second place, for example, holds the 8 at index 10 and the 6 at index 11.
    mb::testing::BlockSetup weapons{
        "weapons",
        {{0, Value::list({S("pistol"), S("shotgun"), S("rocket")})},
         {3, Value::list({Value::integer(0), Value::integer(0), Value::integer(0)})},
         {9, Value::list({Value::enumeration(0), Value::enumeration(0), Value::enumeration(2)})},
         {10, Value::list({Value::integer(1), Value::integer(8), Value::integer(1)})},
         {11, Value::list({N(0), N(6), N(0)})},
         {7, Value::boolean(false)}},
        {}};
    mb::testing::BlockSetup abilities{
        "abilities",
        {},
        {{}, {status_row("slow", 0.8, 0), status_row("burn", 1, 1), status_row("haste", 1.2, 0)}}};
    Arena a{mb::testing::catalog_world(
                {{"health", {}, {}}, weapons, abilities, {"stock3d", {}, {}}}, 64),
            {}};
    // A slab 1 thick centred at y = -0.5, so its top is at 0, and wide enough to reach well past
    // the grid of players.
    op::Spawn ground;
    ground.components.emplace_back(*component_by_name(a.world.registry, "Transform"),
                                   ValueList{Value::vec3(0, -0.5f, 0)});
    ground.components.emplace_back(*component_by_name(a.world.registry, "Part"),
                                   ValueList{Value::enumeration(0), Value::vec3(400, 1, 400)});
    (void)apply_world_op(a.world, std::move(ground));
    static const char* arms[] = {"pistol", "shotgun", "rocket"};
    for (int i = 0; i < 50; ++i) {
        const ScriptId p = join_player_entity(a.world, bench::numbered("p", i))->second;
        // Places players ten to a row, 4 apart both ways. Player 23 is in column 3 of row 2, at x
        // = -8 and z = -2; the whole grid spans x from -20 to 16 and z from -10 to 6.
        teleport_player(a.world, p, {float(i % 10) * 4 - 20, 0.91f, float(i / 10) * 4 - 10});
        a.players.push_back(p);
    }
    run_block_systems(a.world, 0);
    for (std::size_t i = 0; i < a.players.size(); ++i) {
        const ScriptId p = a.players[i];
        // Weapons go round by index, so 17 players get the pistol, 17 the shotgun and 16 the
        // rocket. `BM_Shot` relies on players 0, 1 and 2 getting them in this order.
        const Value args[] = {Value::entity(p), S(arms[i % 3])};
        (void)call_block_function(a.world, "weapons", "give", args);
        // These names must match the ids of the rows given to the abilities block above.
        for (const char* status : {"slow", "burn", "haste"}) {
            (void)mb::apply_status(a.world, p, {status, 1e6, std::nullopt, std::nullopt, 1});
        }
        // Writes the input straight into the player's record, and nothing in this file releases it
        // later, so the trigger stays held. The yaw grows by 0.7 per player, which turns them in
        // different directions.
        PlayerRecord* record = player_record_of(a.world, p);
        record->input.primary = 1;
        record->input.yaw = float(i) * 0.7f;
        record->input.pitch = -0.2f;
    }
    // Advancing the tick after each step gives the twelve history entries different ticks.
    for (int t = 0; t < 12; ++t) {
        mb::weapons::rewind_step(a.world);
        ++a.world.tick;
    }
    return a;
}

// The systems of the combat blocks, in their phases, as the world step runs them.
void combat_systems(World& w) {
    // The phase is the outer loop, so phase 0 of all four blocks finishes before phase 1 of any
    // starts. Within a phase, blocks run in the order the world holds them. The four names repeat
    // the blocks set up in `make_arena`, and a block added there is not measured until it is named
    // here too.
    for (std::uint8_t phase : {std::uint8_t(0), std::uint8_t(1)}) {
        for (const auto& block : w.blocks) {
            const std::string& name = block.descriptor.name;
            if (name != "health" && name != "weapons" && name != "abilities" && name != "stock3d")
                continue;
            for (const auto& system : block.descriptor.systems) {
                // A system may have no function bound to it, and such a one is passed over rather
                // than called.
                if (system.phase == phase && system.run) system.run(w);
            }
        }
    }
}

void BM_CombatTick(benchmark::State& state) {
    Arena a = make_arena();
    for (auto _ : state) {
        combat_systems(a.world);
        ++a.world.tick;
        a.world.events.clear();
        // Keep everyone standing and the rockets few, as in a steady fight.
        state.PauseTiming();
        // Without this the dead would add up from one iteration to the next, and later ticks would
        // measure a smaller fight than the first.
        for (ScriptId p : a.players) {
            if (mb::is_dead(a.world, p)) mb::respawn_entity(a.world, p);
        }
        for (ScriptId id : morva::blocks::named_component_holders(a.world, "Projectile")) {
            (void)apply_world_op(a.world, op::Destroy{id});
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CombatTick)->Unit(benchmark::kMicrosecond);

void BM_Shot(benchmark::State& state) {
    Arena a = make_arena();
    const ScriptId shooter = a.players[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        // Moves time on by one tick and forgets the last shot, so that the weapon's pause between
        // shots does not turn the next call into a refusal. `timing` is a local copy, so it has to
        // be written back before firing. These steps are inside the measured time.
        a.world.tick += 1;
        mb::weapons::Timing timing = mb::weapons::read_timing(a.world, shooter);
        timing.last_shot.reset();
        mb::weapons::write_timing(a.world, shooter, timing);
        benchmark::DoNotOptimize(mb::weapons::fire_weapon(a.world, shooter));
        // Emptied each time so that events from earlier shots do not pile up over the run.
        a.world.events.clear();
    }
}
// Player 0 holds the pistol, 1 the shotgun, 2 the rocket.
BENCHMARK(BM_Shot)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
