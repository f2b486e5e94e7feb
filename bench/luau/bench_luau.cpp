// Each program is a function `run()` built once; one benchmark iteration calls it once.
//   Layer/...:       Luau source through luau::State (sandboxed, a script environment, the
//                    interrupt callback installed as a script host installs it).
//   LayerNoHook/...: the same without an interrupt callback.
//   LuaJIT/...:      the same program hand-written in Lua on a plain LuaJIT state, JIT off.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "lib/sys/cpu_clock.h"

extern "C" {
#include <luajit.h>
#include <lualib.h>
}

namespace {

struct Program {
    const char* name;
    const char* luau;  // returns run
    const char* lua;   // returns run
};

const Program k_programs[] = {
    {"fib",
     "local function fib(n: number): number if n < 2 then return n end "
     "return fib(n - 1) + fib(n - 2) end\n"
     "return function() return fib(24) end",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
     "return function() return fib(24) end"},
    {"table_insert",
     "return function() local t = {} for i = 1, 100000 do t[#t + 1] = i end "
     "local u = {} for i = 1, 50000 do table.insert(u, i) end return #t + #u end",
     "return function() local t = {} for i = 1, 100000 do t[#t + 1] = i end "
     "local u = {} for i = 1, 50000 do table.insert(u, i) end return #t + #u end"},
    {"string_build",
     "return function() local parts = {} for i = 1, 20000 do parts[#parts + 1] = `item{i}` end "
     "local s = table.concat(parts, ',') local acc = '' for i = 1, 2000 do acc ..= 'x' end "
     "return #s + #acc end",
     "return function() local parts = {} for i = 1, 20000 do parts[#parts + 1] = 'item' .. "
     "tostring(i) end local s = table.concat(parts, ',') local acc = '' for i = 1, 2000 do "
     "acc = acc .. 'x' end return #s + #acc end"},
    {"userdata_methods",
     "return function() local c = newCounter() for i = 1, 100000 do c:add(i) end "
     "return c:get() end",
     "return function() local c = newCounter() for i = 1, 100000 do c:add(i) end "
     "return c:get() end"},
    {"vector_loop",
     "type V = { x: number, y: number, z: number }\n"
     "return function()\n"
     "  local pos: { V }, vel: { V } = {}, {}\n"
     "  for i = 1, 1000 do pos[i] = { x = i, y = 10, z = 0 } vel[i] = { x = 0, y = 0, z = 1 } end\n"
     "  for step = 1, 100 do\n"
     "    for i = 1, 1000 do\n"
     "      local p, v = pos[i], vel[i]\n"
     "      v.y -= 9.81 * 0.016\n"
     "      p.x += v.x * 0.016 p.y += v.y * 0.016 p.z += v.z * 0.016\n"
     "      if p.y < 0 then p.y = -p.y v.y = -v.y * 0.8 end\n"
     "    end\n"
     "  end\n"
     "  return pos[1].y\n"
     "end",
     "return function()\n"
     "  local pos, vel = {}, {}\n"
     "  for i = 1, 1000 do pos[i] = { x = i, y = 10, z = 0 } vel[i] = { x = 0, y = 0, z = 1 } end\n"
     "  for step = 1, 100 do\n"
     "    for i = 1, 1000 do\n"
     "      local p, v = pos[i], vel[i]\n"
     "      v.y = v.y - 9.81 * 0.016\n"
     "      p.x = p.x + v.x * 0.016 p.y = p.y + v.y * 0.016 p.z = p.z + v.z * 0.016\n"
     "      if p.y < 0 then p.y = -p.y v.y = -v.y * 0.8 end\n"
     "    end\n"
     "  end\n"
     "  return pos[1].y\n"
     "end"},
};

struct Counter {
    double total = 0;
};

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "bench_luau: %s\n", why.c_str());
    std::exit(1);
}

// --- through the layer -------------------------------------------------------------------------

int layer_add(lua_State* lua) {
    luau::check_userdata<Counter>(lua, 1, "Counter").total += luaL_checknumber(lua, 2);
    return 0;
}

int layer_get(lua_State* lua) {
    lua_pushnumber(lua, luau::check_userdata<Counter>(lua, 1, "Counter").total);
    return 1;
}

struct LayerProgram {
    std::unique_ptr<luau::State> state;
    luau::Ref run;
};

LayerProgram build_layer(const Program& program, bool with_interrupt) {
    auto state = luau::State::create({.memory_limit = 64u << 20});
    if (!state) die(state.error().to_string());
    auto defined = luau::protected_call(**state, [](lua_State* lua) {
        luau::push_userdata_metatable(lua, "Counter");
        lua_newtable(lua);
        lua_pushcfunction(lua, layer_add);
        lua_setfield(lua, -2, "add");
        lua_pushcfunction(lua, layer_get);
        lua_setfield(lua, -2, "get");
        lua_setfield(lua, -2, "__index");
        lua_pop(lua, 1);
        lua_pushcfunction(lua, [](lua_State* l) {
            luau::push_userdata<Counter>(l, "Counter");
            return 1;
        });
        lua_setglobal(lua, "newCounter");
    });
    if (!defined) die(defined.error().message);
    if (!(*state)->sandbox()) die("sandbox");
    if (with_interrupt) {
        // What a script host does: a deadline on the state's CPU clock for every resume.
        (*state)->set_deadline((*state)->cpu_time() + std::chrono::hours(1));
    }
    auto env = (*state)->new_env();
    if (!env) die(env.error().message);
    auto chunk = (*state)->load(program.luau, program.name, &*env);
    if (!chunk) die(chunk.error().message);
    auto results = (*state)->call(*chunk);
    if (!results) die(results.error().message);
    return {std::move(*state), std::get<luau::Ref>((*results)[0])};
}

void bench_layer(benchmark::State& bench, const Program* program, bool with_interrupt) {
    LayerProgram built = build_layer(*program, with_interrupt);
    for (auto _ : bench) {
        auto results = built.state->call(built.run);
        if (!results) die(results.error().message);
        benchmark::DoNotOptimize(results->size());
    }
}

// --- plain LuaJIT --------------------------------------------------------------------------------

int raw_add(lua_State* lua) {
    static_cast<Counter*>(luaL_checkudata(lua, 1, "Counter"))->total += luaL_checknumber(lua, 2);
    return 0;
}

int raw_get(lua_State* lua) {
    lua_pushnumber(lua, static_cast<Counter*>(luaL_checkudata(lua, 1, "Counter"))->total);
    return 1;
}

void bench_luajit(benchmark::State& bench, const Program* program) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    luaJIT_setmode(lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    luaL_newmetatable(lua, "Counter");
    lua_newtable(lua);
    lua_pushcfunction(lua, raw_add);
    lua_setfield(lua, -2, "add");
    lua_pushcfunction(lua, raw_get);
    lua_setfield(lua, -2, "get");
    lua_setfield(lua, -2, "__index");
    lua_pop(lua, 1);
    lua_pushcfunction(lua, [](lua_State* l) {
        new (lua_newuserdata(l, sizeof(Counter))) Counter();
        luaL_getmetatable(l, "Counter");
        lua_setmetatable(l, -2);
        return 1;
    });
    lua_setglobal(lua, "newCounter");
    if (luaL_loadstring(lua, program->lua) != 0 || lua_pcall(lua, 0, 1, 0) != 0) {
        die(lua_tostring(lua, -1));
    }
    int run = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : bench) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, run);
        if (lua_pcall(lua, 0, 1, 0) != 0) die(lua_tostring(lua, -1));
        benchmark::DoNotOptimize(lua_tonumber(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

int register_all() {
    for (const Program& program : k_programs) {
        benchmark::RegisterBenchmark((std::string("Layer/") + program.name).c_str(), bench_layer,
                                     &program, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("LayerNoHook/") + program.name).c_str(),
                                     bench_layer, &program, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("LuaJIT/") + program.name).c_str(), bench_luajit,
                                     &program)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

const int k_registered = register_all();

}  // namespace

BENCHMARK_MAIN();
