// The library's Lua fast paths and the loader's imports give what the slow paths give.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/number_format.h"
#include "lib/luau/runtime/state_impl.h"

namespace {

using luau::State;

std::unique_ptr<State> sandboxed_state() {
    auto state = State::create();
    EXPECT_TRUE(state.has_value());
    EXPECT_TRUE((*state)->sandbox());
    return std::move(*state);
}

std::string text_of(const luau::RunResult<std::vector<luau::Value>>& results) {
    if (!results) return "error: " + results.error().message;
    std::string out;
    for (const luau::Value& value : *results) {
        if (!out.empty()) out += ",";
        if (auto* text = std::get_if<std::string>(&value)) out += *text;
        if (auto* flag = std::get_if<bool>(&value)) out += *flag ? "true" : "false";
        if (auto* number = std::get_if<double>(&value)) out += luau::format_number(*number);
        if (std::holds_alternative<luau::Nil>(value)) out += "nil";
    }
    return out;
}

std::string run_in(State& state, const luau::Ref& env, const char* source) {
    auto chunk = state.load(source, "s", &env);
    if (!chunk) return "error: " + chunk.error().message;
    return text_of(state.call(*chunk));
}

struct Case {
    const char* source;
    const char* result;
};

// Runs each case in one environment of a sandboxed state.
void expect_results(std::span<const Case> cases) {
    auto state = sandboxed_state();
    auto env = state->new_env();
    ASSERT_TRUE(env);
    for (const Case& c : cases) EXPECT_EQ(run_in(*state, *env, c.source), c.result) << c.source;
}

TEST(FastPaths, TostringOfNumbersIsLuausText) {
    auto state = sandboxed_state();
    auto env = state->new_env();
    ASSERT_TRUE(env);
    auto chunk = state->load("local x = ... return tostring(x), `{x}`, 'n' .. x", "s", &*env);
    ASSERT_TRUE(chunk);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  1.0 / 3,
                                  100,
                                  1e14 - 1,
                                  1e14,
                                  -1e14,
                                  1e-4,
                                  9.99e-5,
                                  1e-5,
                                  0.3,
                                  1e21,
                                  1e300,
                                  5e-324,
                                  2.5e-8,
                                  1e13,
                                  123.456,
                                  -7.25,
                                  0.1 + 0.2,
                                  INFINITY,
                                  -INFINITY,
                                  NAN,
                                  99999999999999.9,
                                  4503599627370495.5,
                                  1.0 / 1024,
                                  9999.9990234375,
                                  -9999.9990234375,
                                  10000.5,
                                  1e4 - 1.0 / 2048};
    // Random bit patterns and random values across the fixed-notation range.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        values.push_back(std::bit_cast<double>(random()));
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -53 + i % 100 - 40));
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() >> 17)) / 1000);
        // Multiples of 2^-10 and 2^-11 around the range whose text needs no reading back.
        auto steps = static_cast<std::int64_t>(random() % 24'000'000) - 12'000'000;
        values.push_back(static_cast<double>(steps) / (i % 2 ? 1024 : 2048));
    }
    for (double value : values) {
        std::string want = luau::format_number(value);
        luau::Value arg = value;
        EXPECT_EQ(text_of(state->call(*chunk, {&arg, 1})), want + "," + want + ",n" + want) << want;
    }
}

TEST(FastPaths, TableInsertFormsAndErrors) {
    const Case cases[] = {
        {"local t = {} table.insert(t, 'a') table.insert(t, 'b') return #t, t[2]", "2,b"},
        {"local t = {1, 2} table.insert(t, nil) return #t", "2"},
        {"local t = {1, 3} table.insert(t, 2, 2) return t[1], t[2], t[3]", "1,2,3"},
        {"local t = setmetatable({}, {__newindex = function(t, k, v) rawset(t, k, v * 2) end})\n"
         "table.insert(t, 5) return t[1]",
         "5"},
        {"local t = table.freeze({})\ntable.insert(t, 1)",
         "error: attempt to modify a readonly table"},
        {"local t = {}\ntable.insert(t)", "error: s:2: wrong number of arguments to 'insert'"},
        {"local t = {}\ntable.insert(5, 1)",
         "error: s:2: invalid argument #1 to 'insert' (table expected, got number)"},
        {"local ok, e = pcall(table.insert, {}, 1, 2, 3) return e",
         "wrong number of arguments to 'insert'"},
        // The native path's errors name the script's line.
        {"local x = 1\nreturn tostring()",
         "error: s:2: missing argument #1"},
        {"return rawget({})", "error: s:1: missing argument #2"},
    };
    expect_results(cases);
}

TEST(FastPaths, ImportsReadSealedValuesOnly) {
    const Case cases[] = {
        {"local x = 9 return math.sqrt(x), type(x), string.rep('a', 2)", "3,number,aa"},
        {"local y = 1\nreturn nothing.here", "error: s:2: attempt to index nil with 'here'"},
        {"local y = 1\nreturn math.nope()", "error: s:2: attempt to call a nil value"},
        {"local y = 1\nreturn math.pi()", "error: s:2: attempt to call a number value"},
        // A chunk that assigns a global reads it afresh.
        {"local a = math.abs(-1) math = {abs = function() return 7 end} return a, math.abs(-1)",
         "1,7"},
    };
    expect_results(cases);

    auto state = sandboxed_state();

    // Fields of the script's own environment can change after the load: they are read on use.
    auto env = state->new_env();
    ASSERT_TRUE(env);
    auto chunk = state->load("return function() return log, math.floor(1.5) end", "s", &*env);
    ASSERT_TRUE(chunk);
    auto made = state->call(*chunk);
    ASSERT_TRUE(made);
    auto reader = std::get<luau::Ref>((*made)[0]);
    for (const char* value : {"first", "second"}) {
        ASSERT_TRUE(luau::protected_call(*state, [&](lua_State* lua) {
            luau::push_ref(lua, *env);
            lua_pushstring(lua, value);
            lua_setfield(lua, -2, "log");
            lua_pop(lua, 1);
        }));
        EXPECT_EQ(text_of(state->call(reader)), std::string(value) + ",1");
    }
    // Library values are resolved at the load, as Luau's imports are: a later change of the
    // environment's `math` is not seen by the chunk (which never assigns it itself).
    ASSERT_TRUE(luau::protected_call(*state, [&](lua_State* lua) {
        luau::push_ref(lua, *env);
        lua_newtable(lua);
        lua_setfield(lua, -2, "math");
        lua_pop(lua, 1);
    }));
    EXPECT_EQ(text_of(state->call(reader)), "second,1");

    // A library the environment replaced before the load: builtin calls run the library's own
    // function, as Luau's fast calls do in a safe environment, while reads of the name give the
    // replacement. An environment that does not read through to the sealed globals is no safe
    // one: its calls read its names.
    auto before = state->new_env();
    ASSERT_TRUE(before);
    luau::Ref plain;
    ASSERT_TRUE(luau::protected_call(*state, [&](lua_State* lua) {
        luau::push_ref(lua, *before);
        lua_newtable(lua);
        lua_setfield(lua, -2, "math");
        lua_pop(lua, 1);
        lua_newtable(lua);
        lua_newtable(lua);
        lua_pushcfunction(lua, [](lua_State* l) {
            lua_pushliteral(l, "own");
            return 1;
        });
        lua_setfield(lua, -2, "floor");
        lua_setfield(lua, -2, "math");
        plain = luau::ref_at(lua, -1);
        lua_pop(lua, 1);
    }));
    EXPECT_EQ(run_in(*state, *before,
                     "local m = math return math.floor(1.5), m.floor(2.5), math.floor == nil"),
              "1,2,true");
    EXPECT_EQ(run_in(*state, plain, "local m = math return math.floor(1.5), m.floor(2.5)"),
              "own,own");
}

TEST(FastPaths, ConcatenationOfLocals) {
    const Case cases[] = {
        {"local a, b = 'x', 'y' return a .. b, a .. 'z' .. b", "xy,xzy"},
        {"local a, b = 'x', 0.1 return a .. b, b .. a", "x0.1,0.1x"},
        {"local a = 'x' a ..= 'y' a ..= 1 / 3 return a", "xy0.3333333333333333"},
        {"local a = setmetatable({}, {__concat = function(l, r) return 'mt' end})\n"
         "local b = 's' return a .. b, b .. a",
         "mt,mt"},
        {"local a, b = 'x', {}\nreturn a .. b",
         "error: s:2: attempt to concatenate string with table"},
    };
    expect_results(cases);
}

// table.move copies between array parts: into a destination that the collector has already
// traversed in its cycle, the copy must still get the moved values marked (here tables that
// nothing else holds once the source is dropped), whether the destination's array part held the
// range (grown by stores) or grew in the move (an empty table, by moves of more and of fewer
// positions than a budget check), and the moves into new tables measure as Luau's.
TEST(FastPaths, TableMoveCopiesKeepTheCollectorsInvariant) {
    struct Destination {
        const char* made;
        int moved;
    };
    const Destination destinations[] = {
        {"destination = {} for i = 1, 3000 do destination[i] = false end", 3000},
        {"destination = {}", 3000},
        {"destination = {}", 500},
    };
    for (const Destination& d : destinations) {
        SCOPED_TRACE(std::string(d.made) + ", " + std::to_string(d.moved));
        auto state = sandboxed_state();
        auto env = state->new_env();
        ASSERT_TRUE(env);
        ASSERT_EQ(run_in(*state, *env, d.made), "");
        ASSERT_EQ(run_in(*state, *env, ("moved = " + std::to_string(d.moved)).c_str()), "");
        auto traversed = [&] {
            bool black = false;
            auto read = luau::protected_call(*state, [&](lua_State* l) {
                luau::push_ref(l, *env);
                lua_getfield(l, -1, "destination");
                luau::detail::VmInternals::TableFields fields{};
                EXPECT_TRUE(luau::detail::impl_of(l).vm.table_fields(l, -1, fields));
                black = fields.traversed;
                lua_pop(l, 2);
            });
            EXPECT_TRUE(read);
            return black;
        };
        // The collector runs in steps until it has traversed the destination, then stops (in
        // its cycle) while the move runs.
        auto gc = [&](int what) {
            ASSERT_TRUE(luau::protected_call(*state, [&](lua_State* l) { lua_gc(l, what, 0); }));
        };
        gc(LUA_GCCOLLECT);
        for (int step = 0; step < 100000 && !traversed(); ++step) gc(LUA_GCSTEP);
        ASSERT_TRUE(traversed());
        gc(LUA_GCSTOP);
        EXPECT_EQ(run_in(*state, *env, R"(
            local source = {}
            for i = 1, moved do source[i] = {v = i} end
            table.move(source, 1, moved, 1, destination)
        )"),
                  "");
        // The copy left the destination to be traversed again (no longer black), as a store
        // does.
        EXPECT_FALSE(traversed());
        // The same cycle runs to its end: what it has not marked by then it frees.
        gc(LUA_GCRESTART);
        bool ended = false;
        for (int step = 0; step < 100000 && !ended; ++step) {
            ASSERT_TRUE(luau::protected_call(
                *state, [&](lua_State* l) { ended = lua_gc(l, LUA_GCSTEP, 0) == 1; }));
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(run_in(*state, *env, R"(
            local garbage = {}
            for i = 1, moved do garbage[i] = {v = -i, w = -i} end
            for i = 1, moved do
                if type(destination[i]) ~= "table" or destination[i].v ~= i then return i end
            end
            return true
        )"),
                  "true");
    }
    // Moves into new tables size them to the move's last position, as Luau does: with a hole
    // inside, the last position still holds a value and gives `#`.
    auto state = sandboxed_state();
    auto env = state->new_env();
    ASSERT_TRUE(env);
    const Case lengths[] = {
        {"local s = table.create(300, 1) s[256] = nil return #table.move(s, 1, 300, 1, {})", "300"},
        {"local s = table.create(3000, 1) s[2048] = nil return #table.move(s, 1, 3000, 1, {})",
         "3000"},
        {"local s = table.create(10000, 1) s[8192] = nil return #table.move(s, 1, 10000, 1, {})",
         "10000"},
        {"local t = {1, 2, 3, 4, 5} table.move(t, 1, 5, 3) return table.concat(t, ',')",
         "1,2,1,2,3,4,5"},
    };
    for (const Case& c : lengths) EXPECT_EQ(run_in(*state, *env, c.source), c.result) << c.source;
}

// A destination that grows in a move takes its array part from the state's memory as LuaJIT's
// own growth does: what the state counts stays what LuaJIT counts, parts made in the table's
// block (`{1, 2}`) and apart alike, kept or collected. Past the memory limit the move fails
// with the memory error before it changed anything, as Luau's, whose destination grows first.
TEST(FastPaths, TableMoveGrowthIsCountedInTheStatesMemory) {
    auto state = State::create({.memory_limit = 40u << 20});
    ASSERT_TRUE(state);
    ASSERT_TRUE((*state)->sandbox());
    State& lua = **state;
    auto env = lua.new_env();
    ASSERT_TRUE(env);
    auto counted = [&] {
        lua_State* l = luau::raw_state(lua);
        return static_cast<std::uint64_t>(lua_gc(l, LUA_GCCOUNT, 0)) * 1024 +
               static_cast<std::uint64_t>(lua_gc(l, LUA_GCCOUNTB, 0));
    };
    EXPECT_EQ(run_in(lua, *env, R"(
        local s = table.create(200000, 1)
        keep = {}
        for i = 1, 300 do
            keep[#keep + 1] = table.move(s, 1, i, 1, {})
            keep[#keep + 1] = table.move(s, 1, 2 * i, 3, {1, 2})
            keep[#keep + 1] = table.move(s, 1, 3 * i, 21, table.create(20, 0))
        end
        keep.big = table.move(s, 1, 200000, 1, {})
        return #keep, #keep[900], #keep.big
    )"),
              "900,920,200000");
    EXPECT_EQ(lua.memory_used(), counted());
    lua.collect_garbage();
    EXPECT_EQ(lua.memory_used(), counted());
    EXPECT_EQ(run_in(lua, *env, "keep = nil"), "");
    lua.collect_garbage();
    EXPECT_EQ(lua.memory_used(), counted());
    EXPECT_EQ(run_in(lua, *env, R"(
        local s = table.create(3e6, 1)
        local t = {}
        local ok, e = pcall(table.move, s, 1, 3e6, 1, t)
        t[1] = 5
        return ok, e, #t, next(t, 1)
    )"),
              "false,not enough memory,1,nil");
}

}  // namespace
