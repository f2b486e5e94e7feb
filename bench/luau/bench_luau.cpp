// Classic interpreter benchmarks (bench/luau/programs/*.luau, each returning its `run`), and the
// host calls of the old micro programs. One benchmark iteration calls `run` once.
//   Layer/<program>:  through luau::State as a script host runs it: sandboxed, a script
//                     environment, a deadline on the CPU clock and a 64 MiB memory limit.
//   LuaJIT/<program>: the same emitted code (without budget checks) on a plain LuaJIT state,
//                     JIT on, with the front end's helpers.
// The figure to watch is Layer / LuaJIT per program. TOVLEN_LUAU_BENCH_ITERATIONS=n fixes the
// iterations of every benchmark at n, for instruction counts (the difference between two counts);
// TOVLEN_LUAU_BENCH_PROGRAMS=folder runs the programs of another folder.
// TOVLEN_LUAU_BENCH_CHECK_NS=n gives the layer the deterministic clock (see bench_layer).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "lib/luau/frontend/compile.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "lib/sys/files.h"

extern "C" {
#include <luajit.h>
#include <lualib.h>
}

namespace {

namespace fs = std::filesystem;

struct Program {
    std::string name;
    std::string source;
};

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "bench_luau: %s\n", why.c_str());
    std::exit(1);
}

std::vector<Program> load_programs() {
    std::vector<Program> programs;
    const char* folder = std::getenv("TOVLEN_LUAU_BENCH_PROGRAMS");
    if (folder == nullptr) folder = TOVLEN_LUAU_BENCH_PROGRAMS;
    for (const auto& entry : fs::directory_iterator(fs::path(folder))) {
        if (entry.path().extension() != ".luau") continue;
        auto source = sys::read_file(entry.path());
        if (!source) die(source.error().to_string());
        programs.push_back({entry.path().stem().string(), std::move(*source)});
    }
    std::sort(programs.begin(), programs.end(),
              [](const Program& a, const Program& b) { return a.name < b.name; });
    return programs;
}

// --- through the layer -------------------------------------------------------------------------

void bench_layer(benchmark::State& bench, const Program* program) {
    // Under valgrind the thread's clock runs slow, so the budget function would come back far
    // more often than it does natively: instruction counts take the deterministic clock
    // (TOVLEN_LUAU_BENCH_CHECK_NS nanoseconds per check), which hands out full counts.
    const char* check_ns = std::getenv("TOVLEN_LUAU_BENCH_CHECK_NS");
    auto state = luau::State::create(
        {.memory_limit = 64u << 20,
         .check_time = std::chrono::nanoseconds(check_ns ? std::strtol(check_ns, nullptr, 10) : 0)});
    if (!state) die(state.error().to_string());
    if (!(*state)->sandbox()) die("sandbox");
    auto env = (*state)->new_env();
    if (!env) die(env.error().message);
    auto chunk = (*state)->load(program->source, program->name, &*env);
    if (!chunk) die(chunk.error().message);
    auto results = (*state)->call(*chunk);
    if (!results) die(results.error().message);
    luau::Ref run = std::get<luau::Ref>((*results)[0]);
    for (auto _ : bench) {
        // What a script host does for every resume: a deadline on the state's CPU clock.
        (*state)->set_deadline((*state)->cpu_time() + std::chrono::seconds(60));
        auto ran = (*state)->call(run);
        if (!ran) die(ran.error().message);
        benchmark::DoNotOptimize(ran->size());
    }
    (*state)->clear_deadline();
}

// --- plain LuaJIT --------------------------------------------------------------------------------

void bench_luajit(benchmark::State& bench, const Program* program) {
    auto lua_text = luau::compile_to_lua(program->source, program->name, {.budget_checks = false});
    if (!lua_text) die(lua_text.error().to_string());
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    // Luau's library names that the programs use and plain LuaJIT lacks.
    const char* shims =
        "bit32 = bit32 or { band = function(...) return bit.band(...) % 4294967296 end,"
        " bor = function(...) return bit.bor(...) % 4294967296 end,"
        " bxor = function(...) return bit.bxor(...) % 4294967296 end,"
        " bnot = function(x) return bit.bnot(x) % 4294967296 end,"
        " rrotate = function(x, n) return bit.ror(x, n) % 4294967296 end,"
        " rshift = function(x, n) return bit.rshift(x, n) % 4294967296 end }\n"
        "table.create = table.create or function(n, v) local t = {} if v ~= nil then"
        " for i = 1, n do t[i] = v end end return t end\n"
        "typeof = type";
    if (luaL_dostring(lua, shims) != 0) die(lua_tostring(lua, -1));
    std::string_view prelude = luau::runtime_prelude();
    if (luaL_loadbuffer(lua, prelude.data(), prelude.size(), "=prelude") != 0 ||
        lua_pcall(lua, 0, 1, 0) != 0) {
        die(lua_tostring(lua, -1));
    }
    int helpers = lua_gettop(lua);
    std::string name = "=" + program->name;
    if (luaL_loadbuffer(lua, lua_text->data(), lua_text->size(), name.c_str()) != 0) {
        die(lua_tostring(lua, -1));
    }
    lua_pushvalue(lua, helpers);
    lua_pushnil(lua);  // no checks, so no budget function
    if (lua_pcall(lua, 2, 1, 0) != 0 || lua_pcall(lua, 0, 1, 0) != 0) die(lua_tostring(lua, -1));
    int run = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : bench) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, run);
        if (lua_pcall(lua, 0, 1, 0) != 0) die(lua_tostring(lua, -1));
        benchmark::DoNotOptimize(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

const std::vector<Program> k_programs = load_programs();

int register_all() {
    const char* fixed = std::getenv("TOVLEN_LUAU_BENCH_ITERATIONS");
    long iterations = fixed ? std::strtol(fixed, nullptr, 10) : 0;
    for (const Program& program : k_programs) {
        using Run = void (*)(benchmark::State&, const Program*);
        for (auto [kind, run] : {std::pair<std::string, Run>{"Layer/", bench_layer},
                                 std::pair<std::string, Run>{"LuaJIT/", bench_luajit}}) {
            auto* bench =
                benchmark::RegisterBenchmark((kind + program.name).c_str(), run, &program);
            bench->Unit(benchmark::kMillisecond);
            if (iterations > 0) bench->Iterations(iterations);
        }
    }
    return 0;
}

const int k_registered = register_all();

}  // namespace

BENCHMARK_MAIN();
