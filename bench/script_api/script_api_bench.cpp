// Calls of the script world API against calls of their baselines in the same state. The
// baseline of World.exists, World.has, World.time and Players.name is `h`, a native function
// that returns its argument: the JIT can inline a Luau function (`f`, kept for reference) but
// must call a native one, through the same boundary the API's functions cross. The baseline of
// World.get is a Luau function that builds the same table. Results go to an outer local so that
// the JIT cannot sink the tables. World.set with a 64 KiB text for a 256-byte field checks the
// whole text as UTF-8 and copies what the field holds; World.add walks the table it is handed
// (its slots spent from the budget before the walk) and World.query builds a list of one entity
// (spent as built). Each iteration makes 10,000 calls from a Luau loop with the world lent.

#include <benchmark/benchmark.h>

#include <string>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"

namespace {

namespace schema = morva::schema;
namespace mw = morva::world;

constexpr int k_calls = 10000;

// The loop bodies, each run `k_calls` times with the entity `E`.
const std::pair<const char*, const char*> k_bodies[] = {
    {"plain_call", "f(E)"},
    {"native_call", "h(E)"},
    {"World.exists", "World.exists(E)"},
    {"World.has", "World.has(E, 'Health')"},
    {"World.time", "World.time()"},
    {"Players.name", "Players.name(E)"},
    {"plain_table", "last = g(E)"},
    {"World.get", "last = World.get(E, 'Health')"},
    {"World.set", "World.set(E, 'Health', 'hp', 50)"},
    {"World.set_64KiB_text", "World.set(E, 'Label', 'text', long)"},
    // A table handed over is walked, its slots spent first; a list of entities is spent as built.
    {"World.add", "World.add(E, 'Health', {hp = 50, armor = 1})"},
    {"World.query", "last = World.query('Health')"},
};

// The native baseline: one argument in, the same value out.
int same_value(lua_State* lua) {
    lua_settop(lua, 1);
    return 1;
}

struct Bench {
    mw::World world;
    dravo::script::ScriptHost host;
    luau::Ref loops[std::size(k_bodies)];

    bool build(std::string& error) {
        morva::blocks::BlockDescriptor block;
        block.name = "health";
        block.components.push_back(
            {"Health",
             {schema::field("hp", schema::FieldType::number(0, 100), schema::Value::number(50)),
              schema::field("armor", schema::FieldType::number(0, 10), schema::Value::number(1))},
             false,
             std::nullopt});
        block.components.push_back(
            {"Label",
             {schema::field("text", schema::FieldType::string(256), schema::Value::string(""))},
             false,
             std::nullopt});
        auto made = mw::new_world({}, {mw::block_config_defaults(std::move(block))}, nullptr);
        auto created = dravo::script::create_script_host({}, false);
        if (!made || !created) {
            error = "no world or host";
            return false;
        }
        world = std::move(*made);
        host = std::move(*created);
        auto joined = mw::join_player_entity(world, "Ana");
        if (!joined) {
            error = joined.error().to_string();
            return false;
        }
        mw::ScriptId id = joined->second;
        mw::set_component(world, id, *mw::component_by_name(world.registry, "Health"),
                          {schema::Value::number(50), schema::Value::number(1)});
        mw::set_component(world, id, *mw::component_by_name(world.registry, "Label"),
                          {schema::Value::string("")});
        host.lua->set_memory_limit(0);
        for (std::size_t i = 0; i < std::size(k_bodies); ++i) {
            auto env = host.lua->new_env();
            if (!env) return false;
            auto set = luau::protected_call(*host.lua, [&](lua_State* l) {
                luau::push_ref(l, *env);
                lua_pushcfunction(l, same_value);
                lua_setfield(l, -2, "h");
                lua_pop(l, 1);
            });
            if (!set) {
                error = set.error().message;
                return false;
            }
            std::string source =
                "local function f(e) return e end "
                "local function g(e) return {hp = 50, armor = 1} end "
                "local last local long = string.rep('x', 65536) "
                "return function(E) for i = 1, " +
                std::to_string(k_calls) + " do " + k_bodies[i].second + " end return last end";
            auto chunk = host.lua->load(source, k_bodies[i].first, &*env);
            if (!chunk) {
                error = chunk.error().message;
                return false;
            }
            auto loop = host.lua->call(*chunk);
            if (!loop || loop->empty()) {
                error = loop ? "no loop" : loop.error().message;
                return false;
            }
            loops[i] = std::get<luau::Ref>((*loop)[0]);
        }
        entity = id;
        return true;
    }
    mw::ScriptId entity = 0;
};

void BM_ScriptApi(benchmark::State& state) {
    static Bench bench;
    static std::string error;
    static bool built = bench.build(error);
    if (!built) {
        state.SkipWithError(error.c_str());
        return;
    }
    const luau::Ref& loop = bench.loops[state.range(0)];
    bool failed = false;
    dravo::script::with_world_scope(bench.host, bench.world, [&](dravo::script::ScriptHost& h) {
        for (auto _ : state) {
            auto ran = luau::protected_call(*h.lua, [&](lua_State* l) {
                luau::push_ref(l, loop);
                dravo::script::push_entity(l, bench.entity);
                lua_call(l, 1, 0);
            });
            if (!ran) {
                failed = true;
                state.SkipWithError(ran.error().message.c_str());
                break;
            }
        }
    });
    if (!failed) state.SetItemsProcessed(state.iterations() * k_calls);
    state.SetLabel(k_bodies[state.range(0)].first);
}

BENCHMARK(BM_ScriptApi)->DenseRange(0, std::size(k_bodies) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
