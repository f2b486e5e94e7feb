// LuaJIT's internals are found in its global state, and past half the limit both ways of pacing
// the collector (by its counts, and by growth alone) collect the garbage of a function that grows
// tables without stepping the collector.

#include "lib/luau/runtime/vm_internals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

namespace {

std::uint64_t bytes_held(lua_State* lua) {
    return static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNTB, 0));
}

// Grows and drops a table of about 4 MiB: no instruction of its loop steps the collector.
void make_garbage(lua_State* lua) {
    lua_getglobal(lua, "grow");
    ASSERT_EQ(lua_pcall(lua, 0, 0, 0), 0) << lua_tostring(lua, -1);
}

void define_grow(lua_State* lua) {
    const char* grow = "function grow() local t = {} for i = 1, 400000 do t[i] = false end end";
    ASSERT_EQ(luaL_dostring(lua, grow), 0) << lua_tostring(lua, -1);
}

int locate(lua_State* lua) {
    static_cast<luau::detail::VmInternals*>(lua_touserdata(lua, 1))->locate(lua);
    return 0;
}

void locate_in(lua_State* lua, luau::detail::VmInternals& vm) {
    ASSERT_EQ(lua_cpcall(lua, locate, &vm), 0) << lua_tostring(lua, -1);
}

TEST(VmInternals, FindsTheCollectorsCountsAndTheRunningThread) {
    lua_State* lua = luaL_newstate();
    luau::detail::VmInternals vm;
    locate_in(lua, vm);
    EXPECT_TRUE(vm.reads_collector());
    EXPECT_TRUE(vm.reads_trace_base());
    vm.sync_trace_base();  // off trace: nothing to do
    lua_close(lua);
}

TEST(VmInternals, StepsTheCollectorForGrowthItDidNotSee) {
    for (bool located : {true, false}) {
        SCOPED_TRACE(located ? "by the collector's counts" : "by growth alone");
        lua_State* lua = luaL_newstate();
        define_grow(lua);
        luau::detail::VmInternals vm;
        if (located) locate_in(lua, vm);
        std::uint64_t limit = bytes_held(lua) + (24u << 20);
        // Below half the limit nothing is stepped: the garbage stays.
        vm.keep_up(lua, bytes_held(lua), limit);
        make_garbage(lua);
        make_garbage(lua);
        std::uint64_t grown = bytes_held(lua);
        vm.keep_up(lua, grown, limit);
        EXPECT_EQ(bytes_held(lua), grown);
        // Past it, the collector keeps the garbage of call after call inside the limit.
        std::uint64_t most = 0;
        for (int call = 0; call < 40; ++call) {
            make_garbage(lua);
            most = std::max(most, bytes_held(lua));
            vm.keep_up(lua, bytes_held(lua), limit);
        }
        EXPECT_LT(most, limit);
        lua_close(lua);
    }
}

int fix_ids(lua_State* lua) {
    auto* vm = static_cast<luau::detail::VmInternals*>(lua_touserdata(lua, 1));
    lua_pushboolean(lua, vm->fix_string_ids(lua));
    return 1;
}

// The string ids of a fresh state are fixed, and a table of named fields then holds them in
// the same order in every state.
TEST(VmInternals, FixesTheStringIdsOfAFreshState) {
    std::string first;
    for (int run = 0; run < 8; ++run) {
        lua_State* lua = luaL_newstate();
        luau::detail::VmInternals vm;
        ASSERT_EQ(lua_cpcall(lua, fix_ids, &vm), 0) << lua_tostring(lua, -1);
        EXPECT_TRUE(vm.fixed_string_ids());
        luaL_openlibs(lua);
        const char* walk =
            "local t = {} for i = 1, 40 do t['k' .. i] = i end "
            "local keys = {} for k in pairs(t) do keys[#keys + 1] = k end "
            "return table.concat(keys, ',')";
        ASSERT_EQ(luaL_dostring(lua, walk), 0) << lua_tostring(lua, -1);
        std::string keys = lua_tostring(lua, -1);
        if (run == 0) first = keys;
        EXPECT_EQ(keys, first);
        lua_close(lua);
    }
}

}  // namespace
