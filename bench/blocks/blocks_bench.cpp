// The cost of a cross-block call (a block asking another whether a player is alive, hundreds of
// times a tick): through a handle found once, and by name; and one phase of block systems over
// the whole catalog. The "allocs" counter is the heap allocations per call.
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

// The catalog with a health block whose `isAlive` reads its argument in place.
mw::World catalog_world() {
    std::vector<mw::BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_and_catalog()) {
        if (d.name == "health") {
            morva::blocks::BlockFunction alive{
                FieldType::boolean(),
                "isAlive",
                {morva::blocks::param("entity", FieldType::entity())},
                {},
                {}};
            alive.view = [](mw::World&, std::span<const Value> args) -> mw::BlockCallResult {
                return Value::boolean(args[0].as_entity()->id.has_value());
            };
            d.functions.push_back(std::move(alive));
        }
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

}  // namespace
