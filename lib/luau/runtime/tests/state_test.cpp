#include "lib/luau/runtime/state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/tests/test_lane.h"

namespace {

using luau::ErrorKind;
using luau::State;
using luau::Value;

std::unique_ptr<State> make_state(std::uint64_t limit = 0) {
    auto state = State::create({.memory_limit = limit, .heap_lane = luau::testing::test_lane()});
    EXPECT_TRUE(state.has_value());
    return std::move(*state);
}

double number(const Value& value) { return std::get<double>(value); }

// The function that the chunk `source` returns (chunk "co"); nil when it fails.
luau::Ref function_of(State& state, const char* source) {
    auto results = state.run(source, "co");
    EXPECT_TRUE(results) << results.error().message;
    if (!results || results->empty()) return {};
    const luau::Ref* function = std::get_if<luau::Ref>(&(*results)[0]);
    return function ? *function : luau::Ref{};
}

// The bytes LuaJIT counts for the state's own objects.
std::uint64_t lua_bytes(lua_State* lua) {
    return static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNTB, 0));
}

TEST(State, RunsChunksAndCallsFunctionsWithArguments) {
    auto state = make_state();
    auto results = state->run("return function(a, b) return a + b, tostring(a / b) end", "adder");
    ASSERT_TRUE(results) << results.error().message;
    auto add = std::get<luau::Ref>((*results)[0]);
    const Value args[] = {1.0, 3.0};
    auto sum = state->call(add, args);
    ASSERT_TRUE(sum);
    EXPECT_EQ(number((*sum)[0]), 4.0);
    EXPECT_EQ(std::get<std::string>((*sum)[1]), "0.3333333333333333");
}

TEST(State, ReportsErrorsWithKindPositionAndTraceback) {
    auto state = make_state();
    auto failed = state->run("local x = nil\nreturn x.field", "main");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ErrorKind::Runtime);
    EXPECT_EQ(failed.error().message, "main:2: attempt to index nil with 'field'");
    EXPECT_NE(failed.error().traceback.find("stack traceback"), std::string::npos);

    auto compare = state->run("return 1 < 'x'", "cmp");
    ASSERT_FALSE(compare);
    EXPECT_EQ(compare.error().message, "cmp:1: attempt to compare number < string");

    auto syntax = state->load("return = 1", "bad");
    ASSERT_FALSE(syntax);
    EXPECT_EQ(syntax.error().kind, ErrorKind::Syntax);
    EXPECT_EQ(syntax.error().message.rfind("bad:1:", 0), 0u) << syntax.error().message;
}

TEST(State, ErrorValuesThatAreNoStringsReadAsTheirText) {
    auto state = make_state();
    struct Case {
        const char* source;
        std::string message;
    };
    const Case cases[] = {
        {"error(setmetatable({}, {__tostring = function() return 'custom' end}))", "custom"},
        {"error()", "nil"},
        {"error(true)", "true"},
        {"error(0.5)", "value:1: 0.5"},
        {"error(setmetatable({}, {__tostring = function() error('no') end}))",
         "(error object is not a string)"},
    };
    for (const Case& c : cases) {
        auto failed = state->run(c.source, "value");
        ASSERT_FALSE(failed) << c.source;
        EXPECT_EQ(failed.error().message, c.message) << c.source;
    }
    auto table = state->run("error({})", "value");
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().message.rfind("table: ", 0), 0u) << table.error().message;
}

TEST(State, ChunksUseTheEnvironmentTheyAreLoadedWith) {
    auto state = make_state();
    auto env = state->new_env();
    ASSERT_TRUE(env);
    auto chunk = state->load("answer = 42 return answer, math.floor(2.5)", "env", &*env);
    ASSERT_TRUE(chunk);
    auto results = state->call(*chunk);
    ASSERT_TRUE(results);
    EXPECT_EQ(number((*results)[0]), 42);
    EXPECT_EQ(number((*results)[1]), 2);
    auto global = state->run("return answer", "other");
    ASSERT_TRUE(global);
    EXPECT_TRUE(std::holds_alternative<luau::Nil>((*global)[0]));
}

TEST(State, RegistryValuesRoundTrip) {
    auto state = make_state();
    ASSERT_TRUE(state->set_registry("tovlen.test", std::string("hello")));
    EXPECT_EQ(std::get<std::string>(state->registry("tovlen.test")), "hello");
    ASSERT_TRUE(state->set_registry("tovlen.test", luau::Nil{}));
    EXPECT_TRUE(std::holds_alternative<luau::Nil>(state->registry("tovlen.test")));
}

TEST(State, ThreadsMadeWithArgumentsPassThemAheadOfTheFirstResumes) {
    auto state = make_state();
    const luau::Ref function = function_of(
        *state,
        "return function(...)\n"
        "  local first = table.concat({...}, ',')\n"
        "  local later = table.concat({coroutine.yield(select('#', ...), first)}, ',')\n"
        "  return later\n"
        "end");
    auto thread = state->new_thread(function, [](lua_State* l) {
        lua_pushnumber(l, 1);
        lua_pushstring(l, "two");
        return 2;
    });
    ASSERT_TRUE(thread) << thread.error().message;
    const Value more[] = {3.0};
    auto yielded = state->resume(*thread, more);
    ASSERT_TRUE(yielded) << yielded.error().message;
    ASSERT_EQ(yielded->values.size(), 2u);
    EXPECT_EQ(number(yielded->values[0]), 3);
    EXPECT_EQ(std::get<std::string>(yielded->values[1]), "1,two,3");
    // A later resume passes only its own values.
    const Value back[] = {std::string("x"), std::string("y")};
    auto finished = state->resume(*thread, back);
    ASSERT_TRUE(finished) << finished.error().message;
    EXPECT_TRUE(finished->finished);
    EXPECT_EQ(std::get<std::string>(finished->values[0]), "x,y");

    // A failure while pushing makes no coroutine and leaves the stack as it was.
    lua_State* lua = luau::raw_state(*state);
    const int top = lua_gettop(lua);
    auto refused = state->new_thread(function, [](lua_State* l) -> int {
        lua_pushnumber(l, 1);
        return luaL_error(l, "no arguments today");
    });
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("no arguments today"), std::string::npos);
    EXPECT_EQ(lua_gettop(lua), top);
}

// A spare coroutine serves the next call only when it returned; the call then sees its own
// arguments, its function's globals and nothing the call before left (stack values, upvalues,
// a caught error), as in a new coroutine.
TEST(State, SpareCoroutineServesOnlyAfterItReturned) {
    auto state = make_state();
    lua_State* lua = luau::raw_state(*state);
    auto made = state->run(
        "local function env(tag) return setmetatable({tag = tag}, {__index = _G}) end\n"
        "local kept\n"
        "local function make(tag)\n"
        "  return setfenv(function(mode, ...)\n"
        "    local last = kept and kept() or 'none'\n"
        "    local caught = select(2, pcall(function() return 'fine' end))\n"
        "    if mode == 'fail' then error('failed') end\n"
        "    if mode == 'yield' then coroutine.yield() end\n"
        "    if mode == 'hand' then coroutine.running() end\n"
        "    if mode == 'keep' then local mine = 'upvalue ' .. tag; kept = function() return mine "
        "end end\n"
        "    return select('#', ...), getfenv(0).tag, last, caught\n"
        "  end, env(tag))\n"
        "end\n"
        "return make('A'), make('B'), function(co) coroutine.close(co) end, math.abs",
        "spare");
    ASSERT_TRUE(made) << made.error().message;
    const luau::Ref a = std::get<luau::Ref>((*made)[0]);
    const luau::Ref b = std::get<luau::Ref>((*made)[1]);
    const luau::Ref close = std::get<luau::Ref>((*made)[2]);
    const luau::Ref native = std::get<luau::Ref>((*made)[3]);
    const auto call = [&](const luau::Ref& function, const char* mode, int extra,
                          const luau::Ref& spare) {
        return state->new_thread(
            function,
            [&](lua_State* l) {
                lua_pushstring(l, mode);
                for (int i = 0; i < extra; ++i) lua_pushnumber(l, i);
                return 1 + extra;
            },
            spare);
    };
    const auto thread_of = [&](const luau::Ref& ref) {
        luau::push_ref(lua, ref);
        lua_State* co = lua_tothread(lua, -1);
        lua_pop(lua, 1);
        return co;
    };
    // Extra arguments seen, the thread's globals and what the call before kept for it.
    const auto expect_run = [&](const luau::Ref& thread, double extra, const char* tag,
                                const char* last) {
        auto done = state->resume(thread);
        ASSERT_TRUE(done) << done.error().message;
        ASSERT_TRUE(done->finished);
        ASSERT_EQ(done->values.size(), 4u);
        EXPECT_EQ(number(done->values[0]), extra);
        EXPECT_EQ(std::get<std::string>(done->values[1]), tag);
        EXPECT_EQ(std::get<std::string>(done->values[2]), last);
        EXPECT_EQ(std::get<std::string>(done->values[3]), "fine");
    };

    auto first = call(a, "ok", 3, {});
    ASSERT_TRUE(first);
    expect_run(*first, 3, "A", "none");
    // Returned: reused, for another function with other globals and fewer arguments.
    auto second = call(b, "keep", 1, *first);
    ASSERT_TRUE(second);
    EXPECT_EQ(thread_of(*second), thread_of(*first));
    expect_run(*second, 1, "B", "none");
    // The closure the call before left holds its own upvalue, closed when that call returned.
    auto third = call(a, "ok", 0, *second);
    ASSERT_TRUE(third);
    EXPECT_EQ(thread_of(*third), thread_of(*first));
    expect_run(*third, 0, "A", "upvalue B");
    // A failed call's coroutine is not reused.
    auto failing = call(a, "fail", 2, *third);
    ASSERT_TRUE(failing);
    EXPECT_EQ(thread_of(*failing), thread_of(*first));
    EXPECT_FALSE(state->resume(*failing));
    auto after_failure = call(b, "ok", 0, *failing);
    ASSERT_TRUE(after_failure);
    EXPECT_NE(thread_of(*after_failure), thread_of(*failing));
    expect_run(*after_failure, 0, "B", "upvalue B");
    // A yielded one is left alone, and resumes where it was with its own arguments.
    auto yielding = call(a, "yield", 2, *after_failure);
    ASSERT_TRUE(yielding);
    EXPECT_EQ(thread_of(*yielding), thread_of(*after_failure));
    auto yielded = state->resume(*yielding);
    ASSERT_TRUE(yielded);
    EXPECT_FALSE(yielded->finished);
    auto beside = call(b, "ok", 0, *yielding);
    ASSERT_TRUE(beside);
    EXPECT_NE(thread_of(*beside), thread_of(*yielding));
    expect_run(*beside, 0, "B", "upvalue B");
    expect_run(*yielding, 2, "A", "upvalue B");
    // One a script closed is not reused.
    const Value closing[] = {*beside};
    ASSERT_TRUE(state->call(close, closing));
    auto after_close = call(a, "ok", 0, *beside);
    ASSERT_TRUE(after_close);
    EXPECT_NE(thread_of(*after_close), thread_of(*beside));
    expect_run(*after_close, 0, "A", "upvalue B");
    // Nor one that coroutine.running handed to the script: it may keep it.
    auto handing = call(b, "hand", 0, *after_close);
    ASSERT_TRUE(handing);
    EXPECT_EQ(thread_of(*handing), thread_of(*after_close));
    expect_run(*handing, 0, "B", "upvalue B");
    auto after_hand = call(a, "ok", 0, *handing);
    ASSERT_TRUE(after_hand);
    EXPECT_NE(thread_of(*after_hand), thread_of(*handing));
    expect_run(*after_hand, 0, "A", "upvalue B");
    // A native function's coroutine has the globals a new one has, not the spare's function's.
    auto fresh_native = call(native, "ok", 0, {});
    ASSERT_TRUE(fresh_native);
    auto reused_native = call(native, "ok", 0, *after_hand);
    ASSERT_TRUE(reused_native);
    EXPECT_EQ(thread_of(*reused_native), thread_of(*after_hand));
    for (const luau::Ref* thread : {&*fresh_native, &*reused_native}) {
        lua_State* co = thread_of(*thread);
        lua_pushvalue(co, LUA_GLOBALSINDEX);
        lua_xmove(co, lua, 1);
    }
    EXPECT_TRUE(lua_rawequal(lua, -1, -2));
    lua_pop(lua, 2);
}

TEST(State, CoroutinesYieldAcrossPcallAndTakeResumeArguments) {
    auto state = make_state();
    auto thread = state->new_thread(
        function_of(*state,
                    "return function(first)\n"
                    "  local ok, got = pcall(function() return coroutine.yield(first * 2) end)\n"
                    "  return ok, got\n"
                    "end"));
    ASSERT_TRUE(thread);
    const Value first[] = {5.0};
    auto yielded = state->resume(*thread, first);
    ASSERT_TRUE(yielded) << yielded.error().message;
    EXPECT_FALSE(yielded->finished);
    EXPECT_EQ(number(yielded->values[0]), 10);
    EXPECT_EQ(state->thread_status(*thread), luau::ThreadStatus::Suspended);
    const Value second[] = {std::string("back")};
    auto finished = state->resume(*thread, second);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->finished);
    EXPECT_TRUE(std::get<bool>(finished->values[0]));
    EXPECT_EQ(std::get<std::string>(finished->values[1]), "back");
    EXPECT_EQ(state->thread_status(*thread), luau::ThreadStatus::Dead);
    EXPECT_FALSE(state->resume(*thread));
}

// A yield to the host ends no resume of a script's: after many, scripts nest resumes exactly as
// deep as before, there and in later calls.
TEST(State, YieldsToTheHostLeaveTheNestingOfResumesAsItWas) {
    // `room()`: how deep wrapped coroutines nest from where it runs.
    constexpr const char* k_room = R"(
        function room()
            local depth = 0
            local function deeper() depth += 1 coroutine.wrap(function() deeper() end)() end
            pcall(deeper) return depth
        end
        return function() while true do coroutine.yield(room()) end end)";
    auto state = make_state();
    auto made = state->run(k_room, "host");
    ASSERT_TRUE(made) << made.error().message;
    auto thread = state->new_thread(std::get<luau::Ref>((*made)[0]));
    ASSERT_TRUE(thread);
    auto first = state->resume(*thread);
    ASSERT_TRUE(first) << first.error().message;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(state->resume(*thread));
    auto last = state->resume(*thread);
    ASSERT_TRUE(last);
    EXPECT_EQ(number(last->values[0]), number(first->values[0]));
    auto outside = state->run("return room()", "outside");
    ASSERT_TRUE(outside);
    EXPECT_EQ(number((*outside)[0]), number(first->values[0]));
}

TEST(State, CoroutinesClosedByScriptsReadAsDead) {
    auto state = make_state();
    auto made = state->run(
        "local co = coroutine.create(function() coroutine.yield() end)\n"
        "coroutine.resume(co) coroutine.close(co) return co",
        "close");
    ASSERT_TRUE(made);
    auto thread = std::get<luau::Ref>((*made)[0]);
    EXPECT_EQ(state->thread_status(thread), luau::ThreadStatus::Dead);
    EXPECT_FALSE(state->resume(thread));
}

TEST(State, MemoryLimitStopsRunawayAllocationAndTheStateRecovers) {
    auto state = make_state(8 * 1024 * 1024);
    auto runaway = state->run(
        "local t = {} local i = 0 while true do i = i + 1 t[i] = string.rep('x', 100) .. i end",
        "grow");
    ASSERT_FALSE(runaway);
    EXPECT_EQ(runaway.error().kind, ErrorKind::Memory);
    EXPECT_EQ(runaway.error().message, "not enough memory");
    EXPECT_LE(state->memory_used(), 8u * 1024 * 1024);
    auto after = state->run("local t = {} for i = 1, 1000 do t[i] = i end return #t", "after");
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_EQ(number((*after)[0]), 1000);

    // Caught inside the script, the error still reads as Luau's out-of-memory text.
    auto caught = state->run(
        "local ok, e = pcall(function() local t = {} for i = 1, 1e9 do t[i] = {} end end)\n"
        "return ok, e",
        "caught");
    ASSERT_TRUE(caught);
    EXPECT_FALSE(std::get<bool>((*caught)[0]));
    EXPECT_EQ(std::get<std::string>((*caught)[1]), "not enough memory");

    // Buffer bytes live in the state's memory too.
    auto buffer = state->run("return buffer.create(64 * 1024 * 1024)", "buffer");
    ASSERT_FALSE(buffer);
    EXPECT_EQ(buffer.error().kind, ErrorKind::Memory) << buffer.error().message;
}

// With the heap held full by a script, the host's own work between calls (references, pushed
// arguments, texts) still completes: an out-of-memory error there would have nothing to catch
// it. The next allocation of script code meets the limit as ever.
TEST(State, HostWorkOutsideCallsCompletesWithTheHeapFull) {
    auto state = make_state(4 * 1024 * 1024);
    auto filled = state->run(
        "local make = function() return {} end\n"
        "local free = function() held = nil end\n"
        "held = {} return pcall(function() while true do held[#held + 1] = {} end end), make, "
        "free",
        "fill");
    ASSERT_TRUE(filled) << filled.error().message;
    ASSERT_FALSE(std::get<bool>((*filled)[0]));
    const auto make = std::get<luau::Ref>((*filled)[1]);
    std::vector<luau::Ref> copies(20000, make);  // each copy takes a registry slot
    const std::vector<Value> texts(64, Value(std::string(4096, 'x')));
    auto called = state->call(make, texts);
    EXPECT_TRUE(called || called.error().kind == ErrorKind::Memory);
    auto grow = state->run("for i = 1, 1e6 do held[#held + 1] = {} end", "grow");
    ASSERT_FALSE(grow);
    EXPECT_EQ(grow.error().kind, ErrorKind::Memory);
    copies.clear();
    auto freed = state->call(std::get<luau::Ref>((*filled)[2]));
    ASSERT_TRUE(freed) << freed.error().message;
    state->collect_garbage();
    auto after = state->run("return #string.rep('x', 1024)", "after");
    ASSERT_TRUE(after) << after.error().message;
}

TEST(State, GarbageOfEarlierCallsNeverRunsIntoTheMemoryLimit) {
    // Each call grows one table to a quarter of the limit; LuaJIT's collector alone would not
    // keep up (growing a table does not step it).
    auto state = make_state(16 * 1024 * 1024);
    auto made = state->run(
        "return function() local t = {} for i = 1, 400000 do t[i] = false end return #t end",
        "grow");
    ASSERT_TRUE(made);
    auto grow = std::get<luau::Ref>((*made)[0]);
    for (int i = 0; i < 20; ++i) {
        auto ran = state->call(grow);
        ASSERT_TRUE(ran) << i << ": " << ran.error().message;
    }
    // One call that keeps making garbage inside the limit runs to its end.
    auto churn = state->run(
        "for round = 1, 12 do local t = {} for i = 1, 400000 do t[i] = false end end", "churn");
    ASSERT_TRUE(churn) << churn.error().message;
}

TEST(State, MemoryLimitReachedInsideCompiledLoopsIsAnError) {
    // Growing a table, making tables and joining strings inside loops that LuaJIT compiles: the
    // refusal meets the running trace (and LuaJIT's error once crashed there).
    const char* loops[] = {
        "local t = {} for i = 1, 1e8 do t[i] = false end",
        "local t = {} for i = 1, 1e8 do t[i] = {} end",
        "local t = {} for i = 1, 1e8 do t[i] = 'line ' .. i end",
        "local t = {} for i = 1, 1e8 do t[i] = 'a' .. i .. 'b' .. i .. 'c' end",
        "local t = {} for i = 1, 1e8 do t[i * 2] = i end",
        "local t = {} for i = 1, 1e8 do t[i] = table.create(1000) end",
        "local t = {} for i = 1, 1e8 do t[i] = table.create(100, i) end",
        "for i = 1, 1e8 do local t = table.create(i * 1000) end",
    };
    auto state = make_state(16 * 1024 * 1024);
    for (const char* loop : loops) {
        for (int round = 0; round < 3; ++round) {
            auto ran = state->run(loop, "grow");
            ASSERT_FALSE(ran) << loop;
            EXPECT_EQ(ran.error().kind, ErrorKind::Memory) << loop;
            EXPECT_EQ(ran.error().message, "not enough memory") << loop;
        }
        // Inside a function that the state calls again and again, and caught by the script.
        auto made = state->run(
            std::string("return function() return pcall(function() ") + loop + " end) end",
            "caught");
        ASSERT_TRUE(made) << made.error().message;
        for (int call = 0; call < 3; ++call) {
            auto caught = state->call(std::get<luau::Ref>((*made)[0]));
            ASSERT_TRUE(caught) << loop << ": " << caught.error().message;
            EXPECT_FALSE(std::get<bool>((*caught)[0]));
            EXPECT_EQ(std::get<std::string>((*caught)[1]), "not enough memory");
        }
    }
    auto after = state->run("local t = {} for i = 1, 1000 do t[i] = i end return #t", "after");
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_EQ(number((*after)[0]), 1000);
}

// Resident memory of this process (KiB).
long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(State, ClosingAStateReleasesAllOfItsMemory) {
    // Each state fills a few MiB; closed, all of it goes back to the system.
    auto fill_and_close = [] {
        auto state = make_state(64u << 20);
        ASSERT_TRUE(state->sandbox());
        ASSERT_TRUE(state->run("local t = {} for i = 1, 20000 do t[i] = {i} end", "fill"));
    };
    for (int i = 0; i < 5; ++i) fill_and_close();
    long before = resident_kib();
    for (int i = 0; i < 100; ++i) fill_and_close();
    EXPECT_LT(resident_kib() - before, 32 * 1024);
}

TEST(State, MemoryUsedIsWhatTheStateHolds) {
    auto state = make_state(32u << 20);
    lua_State* lua = luau::raw_state(*state);
    ASSERT_TRUE(state->sandbox());
    EXPECT_EQ(state->memory_used(), lua_bytes(lua));
    ASSERT_TRUE(state->run(
        "keep = {} for i = 1, 5000 do keep[i] = {tostring(i), i} end\n"
        "local co = coroutine.wrap(function() coroutine.yield(string.rep('y', 1e5)) end)\n"
        "keep.text = co()",
        "fill"));
    EXPECT_EQ(state->memory_used(), lua_bytes(lua));
    state->collect_garbage();
    EXPECT_EQ(state->memory_used(), lua_bytes(lua));
}

// The limit holds for script code inside a call however the host nests its own calls and
// collections in it; a limit lowered below what the state holds still lets code free memory,
// and the count stays exact.
TEST(State, MemoryLimitHoldsAcrossNestedCallsAndFreeingPastItIsCounted) {
    auto state = make_state(16u << 20);
    lua_State* lua = luau::raw_state(*state);
    auto made = state->run(
        "return function() return 1 end,\n"
        "function(nested) nested() local t = {} for i = 1, 1e8 do t[i] = {} end end,\n"
        "function() keep = {} for i = 1, 50000 do keep[i] = {i} end end,\n"
        "function() keep = nil collectgarbage('collect') return collectgarbage('count') end",
        "memory");
    ASSERT_TRUE(made) << made.error().message;
    const auto inner = std::get<luau::Ref>((*made)[0]);
    const auto outer = std::get<luau::Ref>((*made)[1]);
    const auto fill = std::get<luau::Ref>((*made)[2]);
    const auto free = std::get<luau::Ref>((*made)[3]);
    int nested_calls = 0;
    luau::push_function(lua, [&](lua_State*) {
        state->collect_garbage();
        auto ran = state->call(inner);
        EXPECT_TRUE(ran) << ran.error().message;
        ++nested_calls;
        return 0;
    });
    const Value nested = luau::ref_at(lua, -1);
    lua_pop(lua, 1);
    // The host function's own storage, which the state counts beside LuaJIT's objects.
    const std::uint64_t owned = state->memory_used() - lua_bytes(lua);
    for (int round = 0; round < 2; ++round) {
        auto grown = state->call(outer, std::span(&nested, 1));
        ASSERT_FALSE(grown);
        EXPECT_EQ(grown.error().kind, ErrorKind::Memory) << grown.error().message;
        EXPECT_EQ(grown.error().message, "not enough memory");
        EXPECT_LE(state->memory_used(), 16u << 20);
    }
    EXPECT_EQ(nested_calls, 2);
    state->collect_garbage();

    ASSERT_TRUE(state->call(fill));
    const std::uint64_t held = state->memory_used();
    state->set_memory_limit(held / 2);
    auto freed = state->call(free);
    ASSERT_TRUE(freed) << freed.error().message;
    EXPECT_EQ(state->memory_used(), lua_bytes(lua) + owned);
    EXPECT_LT(state->memory_used(), held / 2);
    // Back under the limit, code grows again until it meets the limit.
    auto grown = state->run("local t = {} for i = 1, 1e8 do t[i] = {} end", "grow");
    ASSERT_FALSE(grown);
    EXPECT_EQ(grown.error().message, "not enough memory");
    EXPECT_LE(state->memory_used(), held / 2);
}

TEST(State, PrintUsesLuauTextAndTheSink) {
    auto state = make_state();
    std::vector<std::string> lines;
    state->set_print([&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(state->run("print(1/3, nil, true, 'x', 1e300)", "p"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "0.3333333333333333\tnil\ttrue\tx\t1e+300");
}

// LuaJIT places a string key in a table by the string's id, which it draws at random for each
// state: where keys land decides when a table is made again, so `#` of tables with named fields
// and integer keys stored one by one, and the order of `pairs`, changed from state to state
// (the first program gave 0 in some runs and 3 in others). Luau's never change between runs.
TEST(State, TablesWithNamedFieldsMeasureAndWalkAlikeInEveryState) {
    const char* programs[] = {
        "local t = {} t.a = 1 t.b = 2 t.c = 3 t.d = 4 t.e = 5 t[1] = 1 t[2] = 2 t[3] = 3 "
        "t[1] = nil t[5] = 1; print(#t)",
        R"(
local names = {"a", "b", "c", "d", "e", "f"}
local out = {}
for fields = 4, 6 do
    for pattern = 1, 6 do
        local t = {}
        for i = 1, fields do t[names[i]] = i end
        t[1] = 1 t[2] = 2 t[3] = 3
        if pattern == 1 then t[1] = nil t[5] = 1
        elseif pattern == 2 then t[2] = nil t[5] = 1
        elseif pattern == 3 then t[1] = nil t[4] = 4 t[6] = 6
        elseif pattern == 4 then t[3] = nil t[5] = 5 t[6] = 6
        elseif pattern == 5 then t[4] = 4 t[2] = nil t[7] = 7
        else t[1] = nil t[2] = nil t[4] = 4 t[5] = 5 end
        local keys = {}
        for k in pairs(t) do keys[#keys + 1] = tostring(k) end
        out[#out + 1] = #t .. ":" .. table.concat(keys, ",")
    end
end
local mt = {__index = {}, __newindex = print, __call = print, __len = print}
local keys = {}
for k in pairs(mt) do keys[#keys + 1] = k end
print(table.concat(out, " "), table.concat(keys, ","))
)"};
    for (const char* program : programs) {
        std::vector<std::string> texts;
        for (int run = 0; run < 24; ++run) {
            auto state = make_state();
            std::string text;
            state->set_print([&](std::string_view line) { text += line; });
            auto ran = state->run(program, "shapes");
            ASSERT_TRUE(ran) << ran.error().message;
            texts.push_back(text);
        }
        for (const std::string& text : texts) EXPECT_EQ(text, texts[0]) << program;
    }
}

}  // namespace
