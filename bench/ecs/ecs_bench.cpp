// Spawning 100k entities, iterating a three-component query over them, and the per-entity
// change scan (which entities changed since a tick) that replication runs every tick.

#include <benchmark/benchmark.h>

#include <vector>

#include "lib/ecs/world.h"

namespace {

// Measures the entity store on worlds made by `make_world`, where every entity has a `Position`
// and a `Velocity` and `Health` may be left out for some. The spawn benchmark builds a world in
// each iteration; the query and scan benchmarks build one before the loop and reuse it. Rates are
// reported per entity in the world, not per entity matched.
struct Position {
    float x = 0, y = 0, z = 0;
};
struct Velocity {
    float x = 1, y = 0, z = 0;
};
struct Health {
    float value = 100;
};

constexpr int entity_count = 100'000;

// The parameter is a switch, not a count: zero gives every entity `Health`, any other value leaves
// it off where i % 3 is 0. That is 33,334 of the 100,000, so a query for all three components then
// matches 66,666.
ecs::World make_world(int every_third_without_health) {
    ecs::World w;
    for (int i = 0; i < entity_count; ++i) {
        ecs::Entity e = w.spawn();
        w.insert(e, Position{float(i), 0, 0});
        w.insert(e, Velocity{});
        if (!every_third_without_health || i % 3 != 0) w.insert(e, Health{});
    }
    return w;
}

void BM_Spawn100kWithThreeComponents(benchmark::State& state) {
    for (auto _ : state) {
        // The world lives inside the loop body, so its destruction is timed along with the spawns
        // and inserts.
        ecs::World w = make_world(0);
        benchmark::DoNotOptimize(w.entity_count());
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
}
BENCHMARK(BM_Spawn100kWithThreeComponents)->Unit(benchmark::kMillisecond);

void BM_QueryThreeComponentsWrite(benchmark::State& state) {
    ecs::World w = make_world(0);
    for (auto _ : state) {
        w.for_each<Position, const Velocity, const Health>(
            [](ecs::Entity, Position& p, const Velocity& v, const Health& h) {
                p.x += v.x * h.value * 0.001f;
            });
        // Makes the compiler treat the written positions as observed, so the writes cannot be
        // dropped as dead stores.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
}
BENCHMARK(BM_QueryThreeComponentsWrite)->Unit(benchmark::kMicrosecond);

// Sums over a read-only three-component query.
void read_query(benchmark::State& state, const ecs::World& world) {
    for (auto _ : state) {
        float sum = 0;
        world.for_each<Position, Velocity, Health>(
            [&](ecs::Entity, const Position& p, const Velocity& v, const Health& h) {
                sum += p.x + v.x + h.value;
            });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
}

// The temporary world lives until the call returns, so the reference stays valid for the whole
// loop.
void BM_QueryThreeComponentsRead(benchmark::State& state) { read_query(state, make_world(0)); }
BENCHMARK(BM_QueryThreeComponentsRead)->Unit(benchmark::kMicrosecond);

// A third of the entities lack Health.
void BM_QueryThreeComponentsSparse(benchmark::State& state) { read_query(state, make_world(1)); }
BENCHMARK(BM_QueryThreeComponentsSparse)->Unit(benchmark::kMicrosecond);

// The change scan over 100k entities of which 1% were written since the last scan.
void BM_EntityChangeScan(benchmark::State& state) {
    ecs::World w = make_world(0);
    std::vector<ecs::Entity> all = w.entities_with<Position>();
    std::size_t round = 0;
    for (auto _ : state) {
        // Taken before the tick advances, so the writes below fall on a later tick than `seen` and
        // count as changes, while those of earlier rounds do not.
        const ecs::Tick seen = w.change_tick();
        w.advance_tick();
        // Each round writes 1,000 entities, starting one further on: round 3 takes 3, 103, up to
        // 99,903. After 100 rounds every entity has been written once. These writes are part of
        // the measured time.
        for (std::size_t i = round++ % 100; i < all.size(); i += 100) {
            w.get_mut<Position>(all[i])->x += 1;
        }
        std::size_t changed = 0;
        for (ecs::Entity e : all) changed += w.entity_changed_since(e, seen) ? 1 : 0;
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * entity_count);
}
BENCHMARK(BM_EntityChangeScan)->Unit(benchmark::kMicrosecond);

}  // namespace
