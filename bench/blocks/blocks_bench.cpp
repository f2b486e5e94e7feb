// The cost of a cross-block call (a block asking another whether a player is alive, hundreds of
// times a tick): through a handle found once, and by name; and one phase of block systems over
// the whole catalog; and building a game's bound block list. The "allocs" counter is the heap
// allocations per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/settings_steps.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/new_world.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace mw = morva::world;
using morva::schema::FieldType;
using morva::schema::Value;
using morva::schema::ValueList;

// The health block's `isAlive` bound through the road as a view that reads its argument in
// place (the health block's own behaviour is not in this build).
morva::blocks::BlockBehaviours health_behaviour() {
    morva::blocks::BlockBehaviours table;
    morva::blocks::BlockBinder b(table, "health");
    b.view("isAlive", [](mw::World&, std::span<const Value> args) -> mw::BlockCallResult {
        return Value::boolean(args[0].as_entity()->id.has_value());
    });
    return table;
}

// The bound catalog with the health view and do-nothing systems.
mw::World catalog_world() {
    std::vector<morva::blocks::BlockDescriptor> list = morva::blocks::bound_core_and_catalog();
    morva::blocks::bind_declarations(list, health_behaviour());
    std::vector<mw::BlockConfig> configs;
    for (auto& d : list) {
        for (auto& system : d.systems) system.run = [](mw::World&) {};
        configs.push_back(mw::block_config_defaults(std::move(d)));
    }
    morva::blocks::prune_after_settings(configs);
    return std::move(*mw::new_world({}, std::move(configs), nullptr));
}

void report_allocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_CrossBlockCallByHandle(benchmark::State& state) {
    mw::World world = catalog_world();
    const auto handle = *mw::find_block_function(world, "health", "isAlive");
    const ValueList args = {Value::entity(7)};
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        auto answer = mw::call_block_function(world, handle, args);
        benchmark::DoNotOptimize(answer);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_CrossBlockCallByHandle);

void BM_CrossBlockCallByName(benchmark::State& state) {
    mw::World world = catalog_world();
    const ValueList args = {Value::entity(7)};
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        auto answer = mw::call_block_function(world, "health", "isAlive", args);
        benchmark::DoNotOptimize(answer);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_CrossBlockCallByName);

void BM_RunBlockSystemsOnePhase(benchmark::State& state) {
    mw::World world = catalog_world();
    const std::uint64_t before = allocations.load();
    for (auto _ : state) mw::run_block_systems(world, 1);
    report_allocations(state, before);
}
BENCHMARK(BM_RunBlockSystemsOnePhase);

// A game's bound block list as the game host builds it: the settings check of a manifest with
// a few pins over the full list, then every entry bound from the program's table.
void BM_BuildBoundCatalogForAGame(benchmark::State& state) {
    std::vector<dravo::package::BlockPin> pins;
    for (const char* name : {"teams", "health", "rounds", "currency", "leaderboards", "vehicles",
                             "effects"}) {
        dravo::package::BlockPin pin;
        pin.name = name;
        pin.version = 1;
        pins.push_back(pin);
    }
    std::size_t blocks = 0;
    for (auto _ : state) {
        auto resolved = morva::blocks::resolve_game_blocks(pins, {}, {});
        if (!resolved) {
            state.SkipWithError(resolved.error().front().to_string().c_str());
            return;
        }
        blocks = resolved->configs.size();
        benchmark::DoNotOptimize(resolved);
    }
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_BuildBoundCatalogForAGame)->Unit(benchmark::kMicrosecond);

}  // namespace
