// The economy blocks' per-tick work: the pickups system with 300 pickups and 50 players (some
// pickups in reach of players whose bags are full, so the walls' rays and the room checks run),
// the dropper system with 50 droppers waiting at the ore limit, 400 ores, 10 conveyors and 4
// collectors, and one `give_item` of an item through the block calls.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/dropper/live/dropper_system.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"

namespace {

using namespace morva::world;
namespace mb = morva::blocks;

// Builds a catalog world per benchmark, fills it through world ops outside the timed loop, then
// times direct calls to one block function, so no other system of the world step runs. `spawn`
// turns component names into kinds through `kind` and hands back the new entity; `box` gives the
// values for its `Part`. The two tick benchmarks leave the tick alone and clear the events in each
// iteration, so that every pass meets nearly the same world and the event list does not grow.
KindIndex kind(const World& w, const char* name) { return *component_by_name(w.registry, name); }

// Applies one `Spawn` op with the named components and ends the program if the op fails or yields
// no entity, so callers can use the id unchecked. Each name must be registered, since `kind`
// dereferences the lookup.
ScriptId spawn(World& w, std::vector<std::pair<const char*, ValueList>> parts) {
    op::Spawn s;
    for (auto& [name, values] : parts) s.components.emplace_back(kind(w, name), std::move(values));
    auto id = apply_world_op(w, std::move(s));
    if (!id || !*id) std::abort();
    // The world counts spawns within a tick, and the setup makes hundreds without a tick passing;
    // zeroing the count keeps them from adding up.
    w.spawns_this_tick = 0;
    return **id;
}

/// A box part's first values.
ValueList box(float sx, float sy, float sz) {
    return {Value::enumeration(0), Value::vec3(sx, sy, sz)};
}

void BM_PickupsTick(benchmark::State& state) {
    World w = mb::testing::catalog_world(
        {{"inventory", {}, {}}, {"currency", {}, {}}, {"pickups", {{2, Value::number(0)}}, {}}},
        64);
    spawn(w, {{"Transform", {Value::vec3(0, -0.5f, 0)}}, {"Part", box(400, 1, 400)}});
    std::vector<ScriptId> players;
    for (int i = 0; i < 50; ++i) {
        const ScriptId p = join_player_entity(w, "p" + std::to_string(i))->second;
        // A grid of ten columns and five rows, 20 m apart: player 13 stands at x = 3 * 20 - 100 =
        // -40, z = 1 * 20 - 50 = -30. The row needs the integer division before the cast.
        teleport_player(w, p, {float(i % 10) * 20 - 100, 0.91f, float(i / 10) * 20 - 50});
        mb::InventoryState full = mb::empty_bar(5);
        // Every slot holds rocks, so a gem finds no stack of its own kind and no empty slot. The
        // pickups in reach therefore stay for the next iteration.
        for (auto& item : full.items) item = "rock";
        full.counts.assign(5, 999);
        (void)mb::write_inventory(w, p, full);
        players.push_back(p);
    }
    for (int i = 0; i < 300; ++i) {
        // Pickups go round the players, six to each. The close ones have i divisible by 10, so
        // they fall to players 0, 10, 20, 30 and 40 alone: 30 in all, six at one spot beside each
        // of the five.
        const ScriptId near = players[static_cast<std::size_t>(i) % players.size()];
        const auto at = *position_of(w, near);
        // One pickup in ten lies within a player's magnet; the rest lie out of everyone's reach.
        const bool close = i % 10 == 0;
        // The far offset of 10 m in x is half the 20 m between columns, which puts the pickup
        // midway between two players of a row.
        const Vec3 where = close ? Vec3{at.x + 1.0f, at.y - 0.5f, at.z}
                                 : Vec3{at.x + 10.0f, 0.3f, at.z + float(i % 7)};
        if (!mb::spawn_pickup(w, "gem", 1, where, std::nullopt)) std::abort();
        w.spawns_this_tick = 0;
    }
    for (auto _ : state) {
        mb::collect_pickups(w);
        w.events.clear();
    }
}
BENCHMARK(BM_PickupsTick)->Unit(benchmark::kMicrosecond);

void BM_DropperTick(benchmark::State& state) {
    World w = mb::testing::catalog_world(
        {{"inventory", {}, {}},
         {"currency", {}, {}},
         {"dropper", {{0, Value::number(600)}, {1, Value::integer(400)}}, {}}});
    const ScriptId owner = join_player_entity(w, "owner")->second;
    for (int i = 0; i < 50; ++i) {
        spawn(w, {{"Transform", {Value::vec3(float(i) * 3, 10, 0)}},
                  {"Part", box(1, 1, 1)},
                  {"Dropper",
                   {Value::integer(5), Value::number(0.2), Value::boolean(true),
                    Value::entity(owner)}}});
    }
    for (int i = 0; i < 10; ++i) {
        spawn(w, {{"Transform", {Value::vec3(float(i) * 12, 0, 20)}},
                  {"Part", box(10, 0.2f, 2)},
                  {"Conveyor", {Value::number(2)}}});
    }
    for (int i = 0; i < 4; ++i) {
        spawn(w, {{"Transform", {Value::vec3(float(i) * 30, 0, 40)}},
                  {"Part", box(3, 0.2f, 3)},
                  {"Collector", {Value::number(1.5)}}});
    }
    for (int i = 0; i < 400; ++i) {
        // A fifth of the ores ride the conveyors; the rest wait on the floor.
        const bool riding = i % 5 == 0;
        // Ore 35 rides: 35 / 5 % 10 = 7 picks the conveyor at x = 84, and 35 % 4 = 3 puts the ore
        // at x = 87, within the conveyor's length of 10. Ore 87 waits: column 7 gives x = 14, row
        // 2 gives z = -24.
        const Vec3 at = riding ? Vec3{float(i / 5 % 10) * 12 + float(i % 4), 0.3f, 20}
                               : Vec3{float(i % 40) * 2, 0.3f, -20 - float(i / 40) * 2};
        spawn(w, {{"Transform", {Value::vec3(at)}},
                  {"Part", box(0.5f, 0.5f, 0.5f)},
                  {"Ore", {Value::integer(5), Value::entity(owner), Value::integer(0)}}});
    }
    // Set once and not advanced below, so every iteration runs the system at the same tick.
    w.tick = 6;
    for (auto _ : state) {
        mb::dropper_system(w);
        w.events.clear();
    }
}
BENCHMARK(BM_DropperTick)->Unit(benchmark::kMicrosecond);

void BM_GiveItem(benchmark::State& state) {
    World w = mb::testing::catalog_world(
        {{"inventory", {{0, Value::integer(40)}}, {}}, {"currency", {}, {}}});
    const ScriptId p = join_player_entity(w, "p")->second;
    const mb::InventoryState empty = mb::empty_bar(40);
    (void)mb::write_inventory(w, p, empty);
    std::int64_t given = 0;
    for (auto _ : state) {
        given += mb::give_item(w, p, "wood", 1);
        // The count rises by one with each item that fits, so it meets every multiple of 30,000.
        // Spread over 40 slots that is 750 a slot, after which the bar is emptied again. Pausing
        // the clock keeps this reset out of the time per call.
        if (given % 30000 == 0) {
            state.PauseTiming();
            (void)mb::write_inventory(w, p, empty);
            w.events.clear();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(given);
}
BENCHMARK(BM_GiveItem)->Unit(benchmark::kNanosecond);

}  // namespace
