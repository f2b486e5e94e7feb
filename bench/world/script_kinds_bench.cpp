// Script-defined component kinds at scale: 10,000 entities and 50 kinds of one number field
// each. A two-kind query, a get-set pass over 2,000 holders, and reading one number field with
// the allocations it makes counted.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_check.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/define_component.h"
#include "morva/morva-world/world.h"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Every allocation of the process is counted. The replacements pair `malloc` with `free` and stay
// out of line: inlined where the program allocates or frees, they would show the compiler
// `malloc`'s pointer going to `operator delete`, or `operator new`'s to `free`, which it
// reports as mismatched pairs.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using morva::schema::FieldType;
using morva::schema::Value;
using morva::schema::ValueList;
using morva::world::KindIndex;
using morva::world::ScriptId;
using morva::world::World;

constexpr int entity_count = 10'000;
constexpr int kind_count = 50;

struct ScriptWorld {
    World world;
    std::vector<KindIndex> kinds;
    std::vector<ScriptId> ids;
};

// Every entity holds `held` of the 50 kinds: entity i holds kinds i, i+1, ... (mod 50), so
// each kind has entity_count * held / 50 holders.
ScriptWorld make_world(int held) {
    ScriptWorld w;
    for (int k = 0; k < kind_count; ++k) {
        morva::world::ComponentDef def{
            "Kind" + std::to_string(k),
            {morva::schema::field("value", FieldType::number(), Value::number(0))},
            false,
            std::nullopt};
        w.kinds.push_back(*morva::world::define_component(w.world, std::move(def)));
    }
    for (int i = 0; i < entity_count; ++i) {
        ScriptId id = *morva::world::allocate_script_id(w.world);
        (void)morva::world::spawn_with_id(w.world, id);
        w.ids.push_back(id);
        for (int j = 0; j < held; ++j) {
            morva::world::set_component(w.world, id, w.kinds[(i + j) % kind_count],
                                        {Value::number(i)});
        }
    }
    return w;
}

void BM_ScriptKindsTwoKindQuery(benchmark::State& state) {
    ScriptWorld w = make_world(static_cast<int>(state.range(0)));
    const KindIndex pair[] = {w.kinds[3], w.kinds[7]};
    std::size_t found = 0;
    for (auto _ : state) {
        auto ids = morva::world::query_ids(w.world, pair);
        found = ids.size();
        benchmark::DoNotOptimize(ids.data());
    }
    // Entity i holds kinds i … i + held − 1 (mod 50): both 3 and 7 for held − 4 of every 50
    // entities, or for all of them once every entity holds every kind.
    const int held = static_cast<int>(state.range(0));
    const std::size_t expect =
        held >= kind_count ? entity_count : std::size_t(entity_count / kind_count * (held - 4));
    bench::check(state, found == expect, "the query found another number of entities");
    state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_ScriptKindsTwoKindQuery)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// A pass over every holder of one kind (2,000 of them): `step(world, id, kind)` reads the
// number field and writes it back raised by one.
template <class Step>
void get_set_pass(benchmark::State& state, Step step) {
    ScriptWorld w = make_world(10);
    const KindIndex kind = w.kinds[5];
    const KindIndex one[] = {kind};
    const std::vector<ScriptId> holders = morva::world::query_ids(w.world, one);
    for (auto _ : state) {
        for (ScriptId id : holders) step(w.world, id, kind);
    }
    // Each holder's number was its entity's index and rose by one per pass.
    bool raised = !holders.empty();
    for (std::size_t i = 0; i < w.ids.size() && raised; ++i) {
        const ValueList* values = morva::world::component_values(w.world, w.ids[i], kind);
        if (!values) continue;
        const double* n = (*values)[0].as_float();
        raised = n && *n == double(i) + double(state.iterations());
    }
    bench::check(state, raised, "a pass did not raise every holder's number by one");
    state.counters["holders"] = static_cast<double>(holders.size());
}

// Through the copying get and set.
void BM_ScriptKindsGetSetPass(benchmark::State& state) {
    get_set_pass(state, [](World& world, ScriptId id, KindIndex kind) {
        auto values = morva::world::get_component(world, id, kind);
        double n = *(*values)[0].as_float();
        (*values)[0] = Value::number(n + 1);
        morva::world::set_component(world, id, kind, std::move(*values));
    });
}
BENCHMARK(BM_ScriptKindsGetSetPass)->Unit(benchmark::kMicrosecond);

// Reading and writing the field in place.
void BM_ScriptKindsGetSetPassInPlace(benchmark::State& state) {
    get_set_pass(state, [](World& world, ScriptId id, KindIndex kind) {
        double n = *(*morva::world::component_values(world, id, kind))[0].as_float();
        (*morva::world::component_values_mut(world, id, kind))[0] = Value::number(n + 1);
    });
}
BENCHMARK(BM_ScriptKindsGetSetPassInPlace)->Unit(benchmark::kMicrosecond);

// As scripts do it: World.get reads the values in place, World.set writes the one field as a
// world edit.
void BM_ScriptKindsGetSetPassByEdit(benchmark::State& state) {
    get_set_pass(state, [](World& world, ScriptId id, KindIndex kind) {
        double n = *(*morva::world::component_values(world, id, kind))[0].as_float();
        auto done = morva::world::apply_world_op(
            world, morva::world::op::SetField{id, kind, 0, Value::number(n + 1)});
        benchmark::DoNotOptimize(done);
    });
}
BENCHMARK(BM_ScriptKindsGetSetPassByEdit)->Unit(benchmark::kMicrosecond);

// One number-field read by `read(world, id, kind)`; the counter gives the heap allocations
// per read.
template <class Read>
void read_number_field(benchmark::State& state, Read read) {
    ScriptWorld w = make_world(10);
    const KindIndex kind = w.kinds[5];
    const ScriptId id = w.ids[5];
    const std::size_t before = allocations.load();
    double sum = 0;
    for (auto _ : state) {
        sum += read(w.world, id, kind);
        benchmark::DoNotOptimize(sum);
    }
    // Entity 5 holds the number 5 in every kind it has.
    bench::check(state, sum == 5.0 * double(state.iterations()), "a read gave another number");
    state.counters["allocs_per_read"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}

// Through the copying get.
void BM_ScriptKindsReadNumberField(benchmark::State& state) {
    read_number_field(state, [](const World& world, ScriptId id, KindIndex kind) {
        return *(*morva::world::get_component(world, id, kind))[0].as_float();
    });
}
BENCHMARK(BM_ScriptKindsReadNumberField);

// In place.
void BM_ScriptKindsReadNumberFieldInPlace(benchmark::State& state) {
    read_number_field(state, [](const World& world, ScriptId id, KindIndex kind) {
        return *(*morva::world::component_values(world, id, kind))[0].as_float();
    });
}
BENCHMARK(BM_ScriptKindsReadNumberFieldInPlace);

}  // namespace
