// The cost of a cross-block call (a block asking another whether a player is alive, hundreds of
// times a tick): through a handle found once, and by name; a script's call of a block function
// (Luau -> `@blocks/<block>`.fn -> native -> back) with an entity and with numeric arguments;
// beside a native that only answers and one that only reads two numbers; one phase of block
// systems over the whole catalog; a whole-catalog tick of a game world (every bound block with
// its real behaviour, pets with rows, an entity for each declared component, joined players with
// pets out), with each block's own allocations beside the total; and building a game's bound block
// list. The "allocs" counter is the heap allocations per call (per tick for the catalog tick).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/counted_allocations.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/settings_steps.h"
#include "morva/morva-blocks/tests/catalog_game.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/new_world.h"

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

// A block of the bench's own whose one function takes numbers, as a view: `scaled_sum(a, b)`
// gives a * b + 1 (a a number, b an integer). Its call text is longer than a short string keeps
// in place.
morva::blocks::BlockDescriptor numbers_block() {
    morva::blocks::BlockDescriptor block;
    block.name = "bench_numbers";
    morva::blocks::BlockFunction function;
    function.name = "scaled_sum";
    function.returns = FieldType::number(-1e9, 1e9);
    function.params.push_back({FieldType::number(-1e6, 1e6), "a"});
    function.params.push_back({FieldType::integer(0, 100), "b"});
    function.view = [](mw::World&, std::span<const Value> args) -> mw::BlockCallResult {
        auto number = [](const Value& v) {
            if (const double* d = v.as_float()) return *d;
            return static_cast<double>(*v.as_int());
        };
        return Value::number(number(args[0]) * number(args[1]) + 1);
    };
    block.functions.push_back(std::move(function));
    return block;
}

// The bound catalog with the health view, the numbers block and do-nothing systems.
mw::World catalog_world() {
    std::vector<morva::blocks::BlockDescriptor> list = morva::blocks::bound_core_and_catalog();
    morva::blocks::bind_declarations(list, health_behaviour());
    list.push_back(numbers_block());
    std::vector<mw::BlockConfig> configs;
    for (auto& d : list) {
        for (auto& system : d.systems) system.run = [](mw::World&) {};
        configs.push_back(mw::block_config_defaults(std::move(d)));
    }
    morva::blocks::prune_after_settings(configs);
    return std::move(*mw::new_world({}, std::move(configs), nullptr));
}

void report_allocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocations_so_far() - before),
                           benchmark::Counter::kAvgIterations);
}

void BM_CrossBlockCallByHandle(benchmark::State& state) {
    mw::World world = catalog_world();
    const auto handle = *mw::find_block_function(world, "health", "isAlive");
    const ValueList args = {Value::entity(7)};
    const std::uint64_t before = bench::allocations_so_far();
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
    const std::uint64_t before = bench::allocations_so_far();
    for (auto _ : state) {
        auto answer = mw::call_block_function(world, "health", "isAlive", args);
        benchmark::DoNotOptimize(answer);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_CrossBlockCallByName);

constexpr int k_script_calls = 1000;

// A script host over the catalog world whose loop calls a block function `k_script_calls` times,
// each iteration one run of the loop with the world lent.
struct ScriptCalls {
    mw::World world = catalog_world();
    dravo::script::ScriptHost host;
    luau::Ref loop;
    std::string error;

    explicit ScriptCalls(const std::string& body) {
        auto created = dravo::script::create_script_host({}, false);
        if (!created) {
            error = created.error().to_string();
            return;
        }
        host = std::move(*created);
        host.lua->set_memory_limit(0);
        const std::string source =
            "local Health = require('@blocks/health') "
            "local Numbers = require('@blocks/bench_numbers') "
            "return function(E) for i = 1, " +
            std::to_string(k_script_calls) + " do " + body + " end end";
        dravo::script::with_world_scope(host, world, [&](dravo::script::ScriptHost& h) {
            auto env = h.lua->new_env();
            if (!env) {
                error = env.error().message;
                return;
            }
            // `Floor(E)`: a native that answers true, the floor of a script's call of the host.
            auto floor = luau::protected_call(*h.lua, [&](lua_State* l) {
                luau::push_ref(l, *env);
                luau::push_function(l, [](lua_State* call) {
                    lua_pushboolean(call, 1);
                    return 1;
                });
                lua_setfield(l, -2, "Floor");
                // `FloorNumbers(a, b)`: a native that reads two numbers as a block call must
                // (the count, each one's type and value) and answers a * b + 1.
                luau::push_function(l, [](lua_State* call) {
                    if (lua_gettop(call) != 2) return 0;
                    if (lua_type(call, 1) != LUA_TNUMBER) return 0;
                    double a = lua_tonumber(call, 1);
                    if (lua_type(call, 2) != LUA_TNUMBER) return 0;
                    double b = lua_tonumber(call, 2);
                    lua_pushnumber(call, a * b + 1);
                    return 1;
                });
                lua_setfield(l, -2, "FloorNumbers");
                lua_pop(l, 1);
            });
            if (!floor) {
                error = floor.error().message;
                return;
            }
            auto chunk = h.lua->load(source, "bench", &*env);
            if (!chunk) {
                error = chunk.error().message;
                return;
            }
            auto made = h.lua->call(*chunk);
            if (!made || made->empty()) {
                error = made ? "no loop" : made.error().message;
                return;
            }
            loop = std::get<luau::Ref>((*made)[0]);
        });
    }

    void run(benchmark::State& state) {
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::uint64_t before = 0;
        dravo::script::with_world_scope(host, world, [&](dravo::script::ScriptHost& h) {
            auto once = [&] {
                return luau::protected_call(*h.lua, [&](lua_State* l) {
                    luau::push_ref(l, loop);
                    dravo::script::push_entity(l, 7);
                    lua_call(l, 1, 0);
                });
            };
            if (auto warm = once(); !warm) {
                error = warm.error().message;
                return;
            }
            before = bench::allocations_so_far();
            for (auto _ : state) {
                if (auto ran = once(); !ran) {
                    error = ran.error().message;
                    break;
                }
            }
        });
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double calls = static_cast<double>(state.iterations()) * k_script_calls;
        state.counters["allocs"] =
            static_cast<double>(bench::allocations_so_far() - before) / calls;
        state.counters["per_call"] =
            benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
};

void BM_ScriptCallEntityArgument(benchmark::State& state) {
    ScriptCalls calls("Health.isAlive(E)");
    calls.run(state);
}
BENCHMARK(BM_ScriptCallEntityArgument)->Unit(benchmark::kMicrosecond);

void BM_ScriptCallNumberArguments(benchmark::State& state) {
    ScriptCalls calls("Numbers.scaled_sum(i, 3)");
    calls.run(state);
}
BENCHMARK(BM_ScriptCallNumberArguments)->Unit(benchmark::kMicrosecond);

// The same loop calling a native that does nothing but answer: what a block call costs before
// the block's own part (its closure's entry and return, the loop around it).
void BM_ScriptCallNativeFloor(benchmark::State& state) {
    ScriptCalls calls("Floor(E)");
    calls.run(state);
}
BENCHMARK(BM_ScriptCallNativeFloor)->Unit(benchmark::kMicrosecond);

// The same with two numbers read off the stack: the floor of the call with numeric arguments.
void BM_ScriptCallNativeFloorNumbers(benchmark::State& state) {
    ScriptCalls calls("FloorNumbers(i, 3)");
    calls.run(state);
}
BENCHMARK(BM_ScriptCallNativeFloorNumbers)->Unit(benchmark::kMicrosecond);

void BM_RunBlockSystemsOnePhase(benchmark::State& state) {
    mw::World world = catalog_world();
    const std::uint64_t before = bench::allocations_so_far();
    for (auto _ : state) mw::run_block_systems(world, 1);
    report_allocations(state, before);
}
BENCHMARK(BM_RunBlockSystemsOnePhase);

// The catalog tick: the catalog game of `testing::CatalogGame` (every bound catalog block at its
// defaults, pets and loot with rows, one part for each declared component, 8 players with pets
// out, settled 200 seconds). The label names any block left out of the world and any component
// no entity could hold, so the figure is never read as the whole catalog's when it is not.
void BM_CatalogTick(benchmark::State& state) {
    morva::blocks::testing::CatalogGame game;
    const std::uint64_t before = bench::allocations_so_far();
    for (auto _ : state) morva::blocks::testing::tick_blocks(game.world);
    report_allocations(state, before);
    // Each block's share: its systems run alone, block by block, over a second of ticks.
    const auto by_block = morva::blocks::testing::allocations_by_block(
        game.world, game.world.tick_hz, bench::allocations_so_far);
    for (const auto& [block, count] : by_block) {
        if (count == 0) continue;
        state.counters["allocs." + block] =
            static_cast<double>(count) / static_cast<double>(game.world.tick_hz);
    }
    state.counters["blocks"] = static_cast<double>(game.world.blocks.size());
    std::string label;
    if (!game.left_out.empty()) {
        label = "left out:";
        for (const std::string& block : game.left_out) label += " " + block;
    }
    if (!game.refused.empty()) {
        label += label.empty() ? "no entity holds:" : "; no entity holds:";
        for (const std::string& component : game.refused) label += " " + component;
    }
    if (!label.empty()) state.SetLabel(label);
}
BENCHMARK(BM_CatalogTick)->Unit(benchmark::kMicrosecond);

// A game's bound block list as the game host builds it: the settings check of a manifest with
// a few pins over the full list, then every entry bound from the program's table.
void BM_BuildBoundCatalogForAGame(benchmark::State& state) {
    std::vector<dravo::package::BlockPin> pins;
    for (const char* name :
         {"teams", "health", "rounds", "currency", "leaderboards", "vehicles", "effects"}) {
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
