// 200 vehicles on a flat 240 m map with walls: one tick of the vehicles system (and the
// physics step) with every vehicle following a looping autopilot route, and with every
// vehicle parked and resting. The "allocs" counter is the vehicles system's heap allocations
// per tick.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/counted_allocations.h"
#include "morva/morva-blocks/blocks/vehicles/live/engine.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/tick/tick.h"

namespace {

// The vehicles block bound as the game host binds it.
morva::blocks::BlockDescriptor vehicles_declaration() {
    morva::blocks::BlockDescriptor d = morva::blocks::declare_vehicles_block();
    morva::blocks::bind_declarations(std::span<morva::blocks::BlockDescriptor>(&d, 1),
                                     morva::blocks::block_behaviours());
    return d;
}

using namespace morva::world;

constexpr int vehicle_count = 200;

World make_map() {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    BlockConfig vehicles = block_config_defaults(vehicles_declaration());
    vehicles.settings[0] = Value::integer(vehicle_count);
    ValueList kart{Value::string("kart")};
    vehicles.table_rows.assign(1, {kart});
    configs.push_back(std::move(vehicles));
    auto made =
        new_world({1, 30, 8, false}, std::move(configs), morva::physics::new_physics_world());
    if (!made) std::abort();
    World w = std::move(*made);
    vehicle::install_vehicle_hooks(w);
    auto part = [&](Vec3 at, Vec3 size) {
        ScriptId id = *allocate_script_id(w);
        if (!spawn_with_id(w, id)) std::abort();
        auto e = *entity_by_id(w, id);
        w.store.insert(e, Transform{at, {}});
        Part p;
        p.size = size;
        w.store.insert(e, p);
        scene::build_parts(w, id);
    };
    part({0, -0.5f, 0}, {260, 1, 260});
    // Walls between the lanes, with gaps.
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 10) * 24.0f - 108.0f, z = float(i / 10) * 60.0f - 90.0f;
        part({x, 1, z}, {1, 2, 16});
    }
    return w;
}

void add_vehicles(World& w, bool driving) {
    for (int i = 0; i < vehicle_count; ++i) {
        const float x = float(i % 20) * 11.0f - 105.0f, z = float(i / 20) * 22.0f - 100.0f;
        auto v = vehicle::spawn_vehicle(w, "kart", {x, 0.4f, z}, 0, std::nullopt);
        if (!v) std::abort();
        if (driving) {
            ValueList route{Value::vec3(x, 0, z - 9), Value::vec3(x + 6, 0, z - 9),
                            Value::vec3(x + 6, 0, z), Value::vec3(x, 0, z)};
            vehicle::order_route(w, *v, Value::list(route), Value::list({Value::boolean(true)}),
                                 8.0f, 2.0f);
        }
    }
}

// The vehicles system's allocations over the ticks run so far.
std::uint64_t system_allocations = 0;

void run_system(World& w) {
    const std::uint64_t before = bench::allocations_so_far();
    vehicle::vehicles_system(w);
    system_allocations += bench::allocations_so_far() - before;
}

void report_allocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(system_allocations - before),
                                                  benchmark::Counter::kAvgIterations);
}

void tick(World& w) {
    run_system(w);
    w.events.clear();
    snapshot_kinematic_poses(w);
    w.physics->step_physics(1.0f / 30);
    w.moved_boxes = std::exchange(w.pending_moved_boxes, {});
    ++w.tick;
}

void BM_AutopilotTick(benchmark::State& state) {
    World w = make_map();
    add_vehicles(w, true);
    for (int i = 0; i < 60; ++i) tick(w);
    const std::uint64_t before = system_allocations;
    for (auto _ : state) tick(w);
    report_allocations(state, before);
}
BENCHMARK(BM_AutopilotTick)->Unit(benchmark::kMillisecond);

void BM_RestingTick(benchmark::State& state) {
    World w = make_map();
    add_vehicles(w, false);
    for (int i = 0; i < 90; ++i) tick(w);
    // The vehicles system alone: a resting vehicle is checked again every 30 ticks, so the
    // average includes those steps.
    const std::uint64_t before = system_allocations;
    for (auto _ : state) {
        run_system(w);
        ++w.tick;
    }
    report_allocations(state, before);
}
BENCHMARK(BM_RestingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
