/*
 * Checks how C++ objects, functions and frozen tables behave once scripts can reach them, by
 * running short Luau chunks in a fresh state for each test. Many tests go through the same three
 * helpers: one makes the state, one adds a userdata kind with a method and a constructor global,
 * and one runs a chunk and turns its first result into text to compare. Object lifetimes are
 * followed through an int of the test that the objects' destructor increments, so that int has to
 * outlive the state. The sandbox tests seal the state first, then make script environments and
 * load chunks into them.
 */
#include "lib/luau/runtime/lua_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luau::State;

// EXPECT_TRUE is used here because gtest's ASSERT macros return without a value, which a function
// returning a state cannot do.
std::unique_ptr<State> make_state() {
    auto state = State::create();
    EXPECT_TRUE(state.has_value());
    return std::move(*state);
}

// Only the first result counts. Numbers go through std::to_string, which prints six decimals, so a
// script's `return 1` reads "1.000000", while `tostring(2)` arrives as a string and reads "2". No
// results give an empty string, and nil or a table gives "?".
std::string run_text(State& state, const char* source) {
    auto results = state.run(source, "t");
    if (!results) return "error: " + results.error().message;
    if (results->empty()) return "";
    if (auto* text = std::get_if<std::string>(&(*results)[0])) return *text;
    if (auto* flag = std::get_if<bool>(&(*results)[0])) return *flag ? "true" : "false";
    if (auto* number = std::get_if<double>(&(*results)[0])) return std::to_string(*number);
    return "?";
}

// The destructor adds one to an int that the test owns, so the numbers in the tests are exact: a
// temporary copy made on the way into the userdata would be counted too.
struct Counter {
    explicit Counter(int* destroyed) : destroyed(destroyed) {}
    ~Counter() { ++*destroyed; }
    int* destroyed;
    int value = 0;
};

// The kind name has to be the one the object was pushed under. The reference points at the object
// inside the userdata, so the new value is still there at the next call: two bumps return 1 and
// then 2.
int counter_bump(lua_State* lua) {
    auto& counter = luau::check_userdata<Counter>(lua, 1, "Counter");
    lua_pushinteger(lua, ++counter.value);
    return 1;
}

// Sets up the kind before any object of it exists. The metatable is found by the name "Counter",
// so objects pushed later under that name get the `bump` method through `__index`.
void define_counter(State& state, int* destroyed) {
    auto defined = luau::protected_call(state, [destroyed](lua_State* lua) {
        luau::push_userdata_metatable(lua, "Counter");
        lua_newtable(lua);
        lua_pushcfunction(lua, counter_bump);
        lua_setfield(lua, -2, "bump");
        // The method table is on top and the metatable below it. This call pops the method table,
        // and the pop after it removes the metatable, leaving the stack as it was.
        lua_setfield(lua, -2, "__index");
        lua_pop(lua, 1);
        // This lambda captures a pointer, so it needs push_function, which keeps the C++ body in
        // storage of the state; counter_bump captures nothing and goes in as a plain C function.
        luau::push_function(lua, [destroyed](lua_State* l) {
            luau::push_userdata<Counter>(l, "Counter", destroyed);
            return 1;
        });
        lua_setglobal(lua, "newCounter");
    });
    ASSERT_TRUE(defined);
}

TEST(Userdata, KindsHaveTypeNamesMethodsAndDestructors) {
    int destroyed = 0;
    {
        auto state = make_state();
        define_counter(*state, &destroyed);
        EXPECT_EQ(run_text(*state, "local c = newCounter() c:bump() return tostring(c:bump())"),
                  "2");
        EXPECT_EQ(run_text(*state, "return typeof(newCounter())"), "Counter");
        EXPECT_EQ(run_text(*state, "return type(newCounter())"), "userdata");
        EXPECT_EQ(run_text(*state, "return getmetatable(newCounter())"), "locked");
        EXPECT_EQ(run_text(*state, "return tostring(newCounter()):sub(1, 11)"), "Counter: 0x");
        // Passes the function newCounter itself, not an object made by it, so the kind check fails
        // with "got function". The call stands on the chunk's second line, hence "t:2".
        EXPECT_EQ(
            run_text(
                *state,
                "local c = newCounter()\n"
                "return select(2, pcall(function() local r = c.bump(newCounter) return r end))"),
            "t:2: invalid argument #1 to 'bump' (Counter expected, got function)");
        state->collect_garbage();
        // Six chunks above each made one object and kept none. The argument in the last of them is
        // a function, so it adds no seventh.
        EXPECT_EQ(destroyed, 6);
        EXPECT_EQ(run_text(*state, "keep = newCounter() return 1"), "1.000000");
    }
    EXPECT_EQ(destroyed, 7);  // the last one goes with the state
}

TEST(Userdata, ObjectsWithDestructorsLiveInStorageTheStateOwnsUntilCollected) {
    // Declared before the state, so it is destroyed after it: objects still alive when the state
    // closes can write to it.
    int destroyed = 0;
    auto state = make_state();
    lua_State* lua = luau::raw_state(*state);
    // A new state may own objects already, so the counts below are taken relative to this one.
    const std::size_t base = luau::owned_object_count(lua);
    define_counter(*state, &destroyed);  // newCounter carries its C++ body
    EXPECT_EQ(luau::owned_object_count(lua), base + 1);
    // Live sizes after full collections: the collector may also run during the chunk.
    state->collect_garbage();
    const std::uint64_t used = state->memory_used();
    EXPECT_EQ(run_text(*state, "keep = {newCounter(), newCounter(), newCounter()} return 1"),
              "1.000000");
    // One for the body of newCounter and three for the counters in the table.
    EXPECT_EQ(luau::owned_object_count(lua), base + 4);
    state->collect_garbage();
    // A lower bound, because the table and the userdata themselves take memory as well. It shows
    // that the objects' own storage is counted in the state's memory use.
    EXPECT_GE(state->memory_used(), used + 3 * sizeof(Counter));
    EXPECT_EQ(run_text(*state, "keep = nil return 1"), "1.000000");
    state->collect_garbage();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(luau::owned_object_count(lua), base + 1);
}

// Whether the metatable of the kind `name` has a `__gc`.
bool kind_finalizes(State& state, const char* name) {
    bool finalizes = false;
    EXPECT_TRUE(luau::protected_call(state, [&](lua_State* lua) {
        // Works for a name that has no objects yet, which the test below relies on when it asks
        // about "Counter" first. Both pushed values are popped again before the return.
        luau::push_userdata_metatable(lua, name);
        lua_getfield(lua, -1, "__gc");
        finalizes = !lua_isnil(lua, -1);
        lua_pop(lua, 2);
    }));
    return finalizes;
}

TEST(Userdata, OnlyKindsWithOwnedStorageCarryAFinalizer) {
    // Has no destructor to run, so its kind needs no `__gc`.
    struct Plain {
        double x = 0;
    };
    int destroyed = 0;
    auto state = make_state();
    ASSERT_TRUE(luau::protected_call(*state, [](lua_State* lua) {
        luau::push_function(lua, [](lua_State* l) {
            luau::push_userdata<Plain>(l, "Plain", Plain{lua_tonumber(l, 1)});
            return 1;
        });
        lua_setglobal(lua, "newPlain");
    }));
    EXPECT_EQ(run_text(*state, "local p = newPlain(2) return typeof(p)"), "Plain");
    EXPECT_FALSE(kind_finalizes(*state, "Plain"));
    // A kind whose objects have destructors gets one with its first object.
    EXPECT_FALSE(kind_finalizes(*state, "Counter"));
    // Fills in the metatable but makes no object; the finalizer is expected only after the chunk
    // on the next line has made one.
    define_counter(*state, &destroyed);
    EXPECT_EQ(run_text(*state, "keep = newCounter() return 1"), "1.000000");
    EXPECT_TRUE(kind_finalizes(*state, "Counter"));
    EXPECT_EQ(run_text(*state, "keep = nil return 1"), "1.000000");
    state->collect_garbage();
    EXPECT_EQ(destroyed, 1);
}

TEST(Userdata, ScopedUserdataIsUnusableAfterItsScopeEnds) {
    int destroyed = 0;
    auto state = make_state();
    define_counter(*state, &destroyed);
    // The chunk name "def" is what the error at the end of the test shows as its position.
    ASSERT_TRUE(state->run("function useWorld(w) return w:bump() end", "def"));
    lua_State* lua = luau::raw_state(*state);
    {
        // Lives outside the protected call, so the scope is still open while the script uses the
        // object and ends only at the reset.
        std::optional<luau::Scope> scope;
        ASSERT_TRUE(luau::protected_call(*state, [&](lua_State* l) {
            scope.emplace(l);
            scope->push<Counter>("Counter", &destroyed);
            // Takes the object off the stack and keeps it in the registry, from where it is
            // fetched after the protected call has returned.
            lua_setfield(l, LUA_REGISTRYINDEX, "tovlen.world");
        }));
        lua_getfield(lua, LUA_REGISTRYINDEX, "tovlen.world");
        lua_setglobal(lua, "world");
        EXPECT_EQ(run_text(*state, "return tostring(useWorld(world))"), "1");
        // Ends the object at once, with no collection, although the global `world` still refers to
        // it. The userdata remains, and using it raises an error.
        scope.reset();
    }
    EXPECT_EQ(destroyed, 1);
    // useWorld's frame stays (no tail calls), so the error carries its position.
    EXPECT_EQ(run_text(*state, "return select(2, pcall(useWorld, world))"),
              "def:1: Counter used after its scope ended");
}

TEST(Userdata, LightUserdataShareOneMetatableAndTypeofHonoursType) {
    auto state = make_state();
    ASSERT_TRUE(luau::protected_call(*state, [](lua_State* lua) {
        lua_newtable(lua);
        lua_pushliteral(lua, "Entity");
        lua_setfield(lua, -2, "__type");
        // Called with the userdata and the key, and ignores the key: a read of any field returns
        // the pointer's value, so `e7.id` is 7.
        lua_pushcfunction(lua, [](lua_State* l) {
            lua_pushinteger(l, reinterpret_cast<std::intptr_t>(lua_touserdata(l, 1)));
            return 1;
        });
        lua_setfield(lua, -2, "__index");
        luau::set_light_userdata_metatable(lua, -1);
        lua_pop(lua, 1);
        // The pointer only carries the number 7 and is never dereferenced.
        lua_pushlightuserdata(lua, reinterpret_cast<void*>(7));
        lua_setglobal(lua, "e7");
    }));
    EXPECT_EQ(run_text(*state, "return typeof(e7) .. ' ' .. type(e7) .. ' ' .. e7.id"),
              "Entity userdata 7");
}

TEST(Sandbox, SealedGlobalsAndLibraryTablesAreReadOnly) {
    auto state = make_state();
    // Sealing comes before new_env: the shared tables become read-only, while a script's own
    // globals go into its environment.
    ASSERT_TRUE(state->sandbox());
    auto env = state->new_env();
    ASSERT_TRUE(env);
    struct Case {
        const char* source;
        const char* expected;
    };
    // The cases share one environment and run in order. A write made by script code carries the
    // position "s:1:"; one refused inside a native such as rawset or table.insert has none. A
    // plain global like `mine` can be set, but a write through `_G` is refused.
    const Case cases[] = {
        {"math.pi = 3", "error: s:1: attempt to modify a readonly table"},
        {"math.newthing = 3", "error: s:1: attempt to modify a readonly table"},
        {"_G.print = nil", "error: s:1: attempt to modify a readonly table"},
        {"rawset(string, 'x', 1)", "error: attempt to modify a readonly table"},
        {"table.insert(table, 1)", "error: attempt to modify a readonly table"},
        {"getmetatable('').__index = {}", "error: s:1: attempt to modify a readonly table"},
        {"setmetatable(math, {})", "error: attempt to modify a readonly table"},
        {"return ('abc'):upper() .. string.rep('x', 2)", "ABCxx"},
        {"local n = 0 for k in pairs(math) do n = n + 1 end return n > 20", "true"},
        {"return rawget(math, 'pi') == math.pi and table.isfrozen(math)", "true"},
        {"mine = 1 return mine", "1.000000"},
        // The helpers of emitted code are no global.
        {"__luau.len = nil", "error: s:1: attempt to index nil with 'len'"},
        {"__luau_c = 5 local __luau_b = 2 return __luau_c + __luau_b", "7.000000"},
        {"return getmetatable(getfenv and getfenv() or {}) ~= nil", "true"},
    };
    for (const Case& c : cases) {
        auto chunk = state->load(c.source, "s", &*env);
        ASSERT_TRUE(chunk) << c.source;
        auto results = state->call(*chunk);
        // Stays empty when the first result is of another kind, unlike run_text, which gives "?".
        // The chunks are loaded by hand here because they need an environment.
        std::string got;
        if (!results) {
            got = "error: " + results.error().message;
        } else if (!results->empty()) {
            auto& first = (*results)[0];
            if (auto* text = std::get_if<std::string>(&first)) got = *text;
            if (auto* flag = std::get_if<bool>(&first)) got = *flag ? "true" : "false";
            if (auto* number = std::get_if<double>(&first)) got = std::to_string(*number);
        }
        EXPECT_EQ(got, c.expected) << c.source;
    }
    // A global one script sets is not seen by another script.
    auto other = state->new_env();
    ASSERT_TRUE(other);
    auto chunk = state->load("return mine", "o", &*other);
    ASSERT_TRUE(chunk);
    auto results = state->call(*chunk);
    ASSERT_TRUE(results);
    // `return mine` yields one result even when the global is unset, so there is an element to
    // look at, and it holds Nil.
    EXPECT_TRUE(std::holds_alternative<luau::Nil>((*results)[0]));
}

TEST(Sandbox, EnvironmentMetatableIsLocked) {
    auto state = make_state();
    ASSERT_TRUE(state->sandbox());
    auto env = state->new_env();
    ASSERT_TRUE(env);
    auto chunk = state->load(
        "local env = getfenv(1) local ok = pcall(setmetatable, env, {})\n"
        "return tostring(getmetatable(env)) .. ' ' .. tostring(ok)",
        "e", &*env);
    ASSERT_TRUE(chunk);
    auto results = state->call(*chunk);
    ASSERT_TRUE(results) << results.error().message;
    // The metatable shows as "locked" in place of the real table, and setmetatable raises an
    // error, which pcall turns into false.
    EXPECT_EQ(std::get<std::string>((*results)[0]), "locked false");
}

TEST(ReadOnlyTables, FrozenTablesKeepTheirContentsAndMetatables) {
    auto state = make_state();
    EXPECT_EQ(run_text(*state,
                       "local Class = {} Class.__index = Class\n"
                       "function Class.get(self) return self.v end\n"
                       "table.freeze(Class)\n"
                       "local obj = setmetatable({v = 9}, Class)\n"
                       "return tostring(obj:get()) .. tostring(getmetatable(obj) == Class)"),
              "9true");
    // Adds up 1 + 2 + 0 + 0: `b` is still found through the metatable, the clone has no array
    // part, and it is not frozen. A frozen clone would make it 13.
    EXPECT_EQ(
        run_text(
            *state,
            "local t = table.freeze(setmetatable({a = 1}, {__index = {b = 2}}))\n"
            "return t.a + t.b + #table.clone(t) + (table.isfrozen(table.clone(t)) and 10 or 0)"),
        "3.000000");
    EXPECT_EQ(
        run_text(*state, "local t = table.freeze({}) return select(2, pcall(table.freeze, t))"),
        "invalid argument #1 to 'freeze' (table is already frozen)");
}

TEST(ReadOnlyTables, NativeReadersReachTheContents) {
    auto state = make_state();
    ASSERT_TRUE(state->run("frozen = table.freeze({10, 20, key = 'v'})", "f"));
    lua_State* lua = luau::raw_state(*state);
    lua_getglobal(lua, "frozen");
    EXPECT_TRUE(luau::is_frozen(lua, -1));
    EXPECT_EQ(lua_objlen(lua, -1), 0u);  // the emptied table itself
    // Pushes the table that really holds the elements. Its length is 2, as `key` is not part of
    // the array.
    luau::push_table_contents(lua, -1);
    EXPECT_EQ(lua_objlen(lua, -1), 2u);
    lua_getfield(lua, -2, "key");  // non-raw reads go through
    EXPECT_STREQ(lua_tostring(lua, -1), "v");
    lua_pop(lua, 3);
    lua_newtable(lua);
    // For a table that is not frozen the same call pushes the table itself, so a native reader can
    // use it without asking is_frozen first.
    luau::push_table_contents(lua, -1);
    EXPECT_TRUE(lua_rawequal(lua, -1, -2));
    lua_pop(lua, 2);
}

}  // namespace

namespace {

// Natives that the embedding program adds to the globals go by their field names once the
// state is sealed, as the library's functions do.
TEST(Naming, AddedNativesGoByTheirFieldNamesAfterTheSandbox) {
    auto state = make_state();
    auto added = luau::protected_call(*state, [](lua_State* lua) {
        lua_newtable(lua);
        // The function is given no name here; "delay" comes only from the field it is stored in
        // below.
        luau::push_function(lua, [](lua_State* l) {
            luaL_checknumber(l, 1);
            return 0;
        });
        lua_setfield(lua, -2, "delay");
        lua_setglobal(lua, "task");
    });
    ASSERT_TRUE(added);
    ASSERT_TRUE(state->sandbox());
    auto env = state->new_env();
    ASSERT_TRUE(env);
    // Joins both places where the name shows, the argument error and debug.info, so one comparison
    // covers them.
    auto chunk = state->load(
        "local ok, e = pcall(function() task.delay('x') end) return e .. '|' .. debug.info(task.delay, 'n')",
        "t", &*env);
    ASSERT_TRUE(chunk);
    auto results = state->call(*chunk);
    ASSERT_TRUE(results) << results.error().message;
    EXPECT_EQ(std::get<std::string>((*results)[0]),
              "t:1: invalid argument #1 to 'delay' (number expected, got string)|delay");
}

}  // namespace
