// The one-pass frame walk gives every level that lua_getstack gives, on stacks with Lua, native,
// vararg, pcall, metamethod and coroutine frames.

#include "lib/luau/runtime/frames.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/luau/runtime/lua_api.h"

namespace {

// check(): walks the calling thread (or the coroutine given) both ways and counts mismatches
// into the global `mismatches` (a walk that cannot follow the links is one); `levels` gets the
// depth seen.
int compare_walks(lua_State* lua) {
    lua_State* thread = lua_isthread(lua, 1) ? lua_tothread(lua, 1) : lua;
    luau::detail::FrameWalker walker(thread);
    lua_Debug mine;
    lua_Debug theirs;
    int level = 0;
    int mismatches = walker.follows_links() ? 0 : 1;
    for (;; ++level) {
        bool found = walker.next(&mine);
        bool expected = lua_getstack(thread, level, &theirs) != 0;
        if (found != expected) ++mismatches;
        if (!found || !expected) break;
        if (mine.i_ci != theirs.i_ci) ++mismatches;
    }
    lua_getglobal(lua, "mismatches");
    lua_pushinteger(lua, lua_tointeger(lua, -1) + mismatches);
    lua_setglobal(lua, "mismatches");
    lua_pushinteger(lua, level);
    lua_setglobal(lua, "levels");
    return 0;
}

TEST(FrameWalker, GivesTheLevelsOfLuaGetstack) {
    auto state = luau::State::create();
    ASSERT_TRUE(state);
    auto registered = luau::protected_call(**state, [](lua_State* lua) {
        lua_pushcfunction(lua, compare_walks);
        lua_setglobal(lua, "check");
        lua_pushinteger(lua, 0);
        lua_setglobal(lua, "mismatches");
    });
    ASSERT_TRUE(registered);
    const char* source = R"(
        local function plain(n) if n == 0 then check() return 0 end return plain(n - 1) + 1 end
        local function varargs(n, ...) if n == 0 then check() return select("#", ...) end
            return varargs(n - 1, n, ...) end
        local function protected(n) if n == 0 then check() return 0 end
            local ok, v = pcall(protected, n - 1) return v end
        local meta = setmetatable({}, {__index = function(t, k) check() return k end,
            __add = function(a, b) check() return 1 end})
        local results = {}
        plain(300) results[#results + 1] = levels
        varargs(40) results[#results + 1] = levels
        protected(30) results[#results + 1] = levels
        local _ = meta.x .. tostring(meta + 1)
        table.sort({3, 2, 1}, function(a, b) check() return a < b end)
        local function suspended(n) if n == 0 then coroutine.yield() return 0 end
            return suspended(n - 1) + 1 end
        local co = coroutine.create(suspended)
        coroutine.resume(co, 20)
        check(co) results[#results + 1] = levels
        return mismatches, results[1] > 300, results[2] > 40, results[3] > 30, results[4] > 20
    )";
    auto results = (*state)->run(source, "frames");
    ASSERT_TRUE(results) << results.error().message;
    ASSERT_EQ(results->size(), 5u);
    EXPECT_EQ(std::get<double>((*results)[0]), 0);
    for (std::size_t i = 1; i < results->size(); ++i) EXPECT_TRUE(std::get<bool>((*results)[i]));
}

// probe(): whether the calling thread's two-frame shortcut answers, and whether what it gives
// is the function the general walk finds at level 1.
int probe_sole_caller(lua_State* lua) {
    luau::detail::FrameWalker walker(lua);
    const void* caller = walker.sole_plain_caller();
    lua_Debug frame;
    const void* level_one = nullptr;
    if (walker.next(&frame) && walker.next(&frame)) level_one = walker.function();
    lua_pushboolean(lua, caller != nullptr);
    lua_pushboolean(lua, caller == nullptr || caller == level_one);
    return 2;
}

// The shortcut answers only for a coroutine's own function calling plainly (LuaJIT calls a
// native function in tail position plainly too), never for a deeper call, a vararg function, a
// metamethod, a native function at the bottom or the main thread.
TEST(FrameWalker, SolePlainCallerOnlyForTwoPlainFrames) {
    auto state = luau::State::create();
    ASSERT_TRUE(state);
    auto registered = luau::protected_call(**state, [](lua_State* lua) {
        lua_pushcfunction(lua, probe_sole_caller);
        lua_setglobal(lua, "probe");
    });
    ASSERT_TRUE(registered);
    const char* source = R"(
        local function run(f, ...)
            local results = { coroutine.resume(coroutine.create(f), ...) }
            assert(results[1], results[2])
            return `{results[2]}{results[3]}`
        end
        local meta = setmetatable({}, { __index = function() return probe() end })
        local answers = {
            run(function() local x = 1 local a, b = probe() return a, b end),
            run(function() local a, b = probe() return a, b end),
            run(function() local function inner() local a, b = probe() return a, b end
                local a, b = inner() return a, b end),
            run(function(...) local a, b = probe() return a, b end),
            run(function() local a = meta.x return a, true end),
            run(function() return probe() end),
            run(probe),
            `{select(1, probe())}{select(2, probe())}`,
        }
        return table.concat(answers, " ")
    )";
    auto results = (*state)->run(source, "frames");
    ASSERT_TRUE(results) << results.error().message;
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(std::get<std::string>((*results)[0]),
              "truetrue truetrue falsetrue falsetrue falsetrue truetrue falsetrue falsetrue");
}

}  // namespace
