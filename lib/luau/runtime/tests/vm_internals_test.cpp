// LuaJIT's internals are found in its global state, and past half the limit both ways of pacing
// the collector (by its counts, and by growth alone) collect the garbage of a function that grows
// tables without stepping the collector.

#include "lib/luau/runtime/vm_internals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <luajit.h>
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
    EXPECT_TRUE(vm.reads_tables());
    EXPECT_TRUE(vm.grows_arrays());
    vm.sync_trace_base();  // off trace: nothing to do
    lua_close(lua);
}

// A native function's arguments as its frame holds them: a table, whole and other numbers, a
// string, a nil.
int read_arguments(lua_State* lua) {
    using luau::detail::VmInternals;
    const auto* vm = static_cast<const VmInternals*>(lua_touserdata(lua, lua_upvalueindex(1)));
    const std::uint64_t* slots = nullptr;
    int count = 0;
    bool read = vm->arguments(lua, slots, count) && count == lua_gettop(lua) && count == 6;
    read = read && vm->table_in(slots[0]) == lua_topointer(lua, 1) &&
           VmInternals::position_in(slots[1]) == 7 && VmInternals::position_in(slots[2]) == 0 &&
           VmInternals::position_in(slots[3]) == 0 && vm->table_in(slots[3]) == nullptr &&
           VmInternals::position_in(slots[4]) == 2147483647u &&
           VmInternals::position_in(slots[5]) == 0 && vm->table_in(slots[5]) == nullptr;
    lua_pushboolean(lua, read);
    return 1;
}

TEST(VmInternals, ReadsTheArgumentsOfANativeCall) {
    lua_State* lua = luaL_newstate();
    luau::detail::VmInternals vm;
    locate_in(lua, vm);
    lua_pushlightuserdata(lua, &vm);
    lua_pushcclosure(lua, read_arguments, 1);
    lua_setglobal(lua, "read");
    ASSERT_EQ(luaL_dostring(lua, "return read({}, 7, 7.5, '7', 2 ^ 31 - 1, nil)"), 0)
        << lua_tostring(lua, -1);
    EXPECT_TRUE(lua_toboolean(lua, -1));
    lua_close(lua);
}

// Array parts grow as LuaJIT's own resize grows them: of a new table, of one whose part was made
// in its block and of one whose part was made apart, what they held stays, the new positions are
// nil and take stores without a resize, and once they are collected the collector's count is what
// it was. A table with a hash part does not grow.
TEST(VmInternals, GrowsArrayPartsInPlace) {
    using luau::detail::VmInternals;
    lua_State* lua = luaL_newstate();
    luaJIT_setmode(lua, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    VmInternals vm;
    locate_in(lua, vm);
    ASSERT_TRUE(vm.grows_arrays());
    for (int made : {0, 3, 40}) {
        SCOPED_TRACE(made);
        lua_gc(lua, LUA_GCCOLLECT, 0);
        std::uint64_t before = bytes_held(lua);
        for (int round = 0; round < 100; ++round) {
            lua_createtable(lua, made, 0);
            for (int i = 1; i <= made; ++i) {
                lua_pushnumber(lua, i);
                lua_rawseti(lua, -2, i);
            }
            VmInternals::TableFields fields{};
            ASSERT_TRUE(vm.table_fields(lua, -1, fields));
            ASSERT_TRUE(vm.grow_array(lua, lua_topointer(lua, -1), 200, fields));
            EXPECT_EQ(fields.slots, 201u);
            EXPECT_EQ(vm.array_positions(lua, -1), 200u);
            EXPECT_EQ(lua_objlen(lua, -1), std::size_t(made));
            std::uint64_t shape = vm.table_shape(lua, -1);
            lua_pushboolean(lua, 1);
            lua_rawseti(lua, -2, 200);
            EXPECT_EQ(vm.table_shape(lua, -1), shape);
            for (int i : {1, made, 199}) {
                lua_rawgeti(lua, -1, i);
                if (i >= 1 && i <= made) {
                    EXPECT_EQ(lua_tonumber(lua, -1), i);
                } else {
                    EXPECT_TRUE(lua_isnil(lua, -1));
                }
                lua_pop(lua, 1);
            }
            lua_pop(lua, 1);
        }
        lua_gc(lua, LUA_GCCOLLECT, 0);
        EXPECT_EQ(bytes_held(lua), before);
    }
    lua_createtable(lua, 0, 1);
    lua_pushboolean(lua, 1);
    lua_setfield(lua, -2, "x");
    VmInternals::TableFields fields{};
    ASSERT_TRUE(vm.table_fields(lua, -1, fields));
    std::uint64_t shape = vm.table_shape(lua, -1);
    EXPECT_FALSE(vm.grow_array(lua, lua_topointer(lua, -1), 10, fields));
    EXPECT_EQ(vm.table_shape(lua, -1), shape);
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
