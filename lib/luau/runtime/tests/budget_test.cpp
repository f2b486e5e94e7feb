// The CPU budget: every runaway form of script ends at the deadline (on the thread's CPU clock
// and, in deterministic mode, at an exact check), the expiry sticks until released, and the
// interrupt callback can stop code too.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "lib/sys/cpu_clock.h"

namespace {

using namespace std::chrono_literals;
using luau::State;

std::unique_ptr<State> make_state(std::chrono::nanoseconds check_time = 0ns) {
    auto state = State::create({.check_time = check_time});
    EXPECT_TRUE(state.has_value());
    return std::move(*state);
}

// Calls `function` `calls` times, each under a deadline of `budget` from a reading taken before
// the call, as the host sets it; returns how many calls the budget stopped.
int stopped_calls(State& state, const luau::Ref& function, int calls,
                  std::chrono::nanoseconds budget) {
    int stopped = 0;
    for (int call = 0; call < calls; ++call) {
        auto now = state.cpu_time();
        state.set_deadline_at(now + budget, now);
        auto result = state.call(function);
        state.clear_deadline();
        if (!result) {
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
            ++stopped;
        }
    }
    return stopped;
}

struct Runaway {
    const char* name;
    const char* source;
    double count;            ///< the global `count` when a deterministic budget of 1000 checks ends
    bool overflows = false;  ///< ends in a stack overflow before a 20 ms budget is spent
};

// Each sets the global `count` as it goes. Checks stand at the end of every loop body (at the
// start of a repeat body and of one with a continue) and at the entry of every function and
// chunk that calls, so the round whose check ends the budget has run; loops whose body calls
// nothing (but library functions) take 64 checks every 64 rounds of the function's loops,
// numeric for loops whose body neither calls nor loops take a span's checks before the span
// (never past the check that is due), and numeric for loops of at most 64 rounds known from
// their constants, holding no loop, take none.
const Runaway k_runaways[] = {
    {"while", "count = 0 while true do count += 1 end", 1024},
    {"repeat", "count = 0 repeat count += 1 until false", 1023},
    {"for to huge", "count = 0 for i = 1, math.huge do count = i end", 999},
    {"for from a fraction", "count = 0 for i = 0.5, math.huge do count += 1 end", 999},
    {"for from 2^53", "count = 0 for i = 2^53, math.huge do count += 1 end", 999},
    {"for by a step of a local", "count = 0 local s = 1 for i = 1, math.huge, s do count = i end",
     999},
    // Every round of nested loops counts, also where each inner loop ends before 64 rounds.
    {"nested short loops",
     "count = 0 while true do local i = 0 while i < 10 do i += 1\n"
     "  local j = 0 while j < 10 do j += 1 count += 1 end end end",
     923},
    // A short loop of constants has no checks of its own; the loop around it counts its rounds.
    {"short loops in a loop", "count = 0 while true do for i = 1, 64 do count += 1 end end", 65536},
    {"for down with a break",
     "count = 0 for i = 0, -math.huge, -3 do count += 1 if i > 1 then break end end", 999},
    {"recursion in return", "count = 0 local function f(n) count = n return f(n + 1) end f(1)", 998,
     true},
    // Calls of library functions count as no calls; a local that only looked like one does.
    {"loop of library calls", "count = 0 while true do count += 1 local x = math.abs(count) end",
     1024},
    {"recursion through a reassigned alias",
     "count = 0 local abs = math.abs local function f(n) count = n return abs(n + 1) end\n"
     "abs = f f(1)",
     998, true},
    // A metamethod that calls itself by name makes Lua calls, which take no C level: it
    // recurses as deep as any function.
    {"metamethod recursing by name",
     "count = 0 local mt = {} mt.__index = function(t, k) count = k return mt.__index(t, k + 1) "
     "end\n"
     "local _ = setmetatable({}, mt)[1]",
     998, true},
    {"loop around pcall",
     "count = 0 while true do count += 1 pcall(function() while true do end end) end", 1},
    // The caught error's text is charged by its bytes as it is reworded.
    {"loop around pcall of error", "count = 0 while true do count += 1 pcall(error, 'x') end", 998},
    {"looping xpcall handler",
     "count = 0 while true do count += 1\n"
     "  xpcall(error, function() while true do end end)\n"
     "end",
     1},
    {"comparator",
     "count = 0 local t = {} for i = 1, 100 do t[i] = 101 - i end\n"
     "table.sort(t, function(a, b) count += 1 while true do end end)",
     1},
    {"coroutine.wrap", "count = 0 coroutine.wrap(function() while true do count += 1 end end)()",
     1024},
    // Each wrap on the way out, and the pcall that catches, leave the text bare.
    {"nested wraps",
     "count = 0 coroutine.wrap(function() local ok, e = pcall(coroutine.wrap(function()\n"
     "  coroutine.wrap(function() while true do count += 1 end end)() end))\n"
     "  if e ~= 'cpu budget exceeded' then count = -1 end error(e, 0) end)()",
     1024},
    {"resume loop",
     "count = 0 local co = coroutine.create(function() while true do coroutine.yield() end end)\n"
     "while true do count += 1 coroutine.resume(co) end",
     500},
    {"while with a continue",
     "count = 0 while true do count += 1 if count % 2 == 0 then continue end count += 0 end", 1023},
    {"for with a continue",
     "count = 0 for _ in function() return 1 end do count += 1 if count > 0 then continue end end",
     1023},
    {"generalized for",
     "count = 0 local t = setmetatable({}, {__iter = function() return function() return 1 end "
     "end})\n"
     "for _ in t do count += 1 end",
     1024},
};

double global_number(State& state, const char* name) {
    auto got = state.run(std::string("return ") + name, "read");
    EXPECT_TRUE(got) << got.error().message;
    if (!got || got->empty() || !std::holds_alternative<double>((*got)[0])) return -1;
    return std::get<double>((*got)[0]);
}

TEST(Budget, DeadlineStopsEveryRunawayFormAndTheStateRecovers) {
    for (const Runaway& runaway : k_runaways) {
        SCOPED_TRACE(runaway.name);
        auto state = make_state();
        ASSERT_TRUE(state->sandbox());
        state->set_deadline(state->cpu_time() + 20ms);
        auto result = state->run(runaway.source, "runaway");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, luau::ErrorKind::Runtime);
        if (runaway.overflows) {
            EXPECT_TRUE(result.error().message.ends_with("stack overflow"))
                << result.error().message;
        } else {
            // The abort reaches the top exactly, also through coroutine.wrap.
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
            EXPECT_TRUE(state->budget_expired());
            // Expired code keeps failing until the budget is released.
            EXPECT_FALSE(state->run("for i = 1, 2 do tostring(i) end", "still"));
        }
        state->clear_deadline();
        EXPECT_FALSE(state->budget_expired());
        auto after = state->run("local n = 0 for i = 1, 100 do n += i end return n", "after");
        ASSERT_TRUE(after) << after.error().message;
        EXPECT_EQ(std::get<double>((*after)[0]), 5050);
    }
}

TEST(Budget, DeterministicModeEndsAtAnExactCheck) {
    // A deadline set with the caller's own clock reading ends at the same check.
    for (bool with_reading : {false, true}) {
        for (const Runaway& runaway : k_runaways) {
            SCOPED_TRACE(runaway.name);
            auto state = make_state(1ns);
            auto now = state->cpu_time();
            if (with_reading) {
                state->set_deadline_at(now + 1000ns, now);
            } else {
                state->set_deadline(now + 1000ns);
            }
            auto result = state->run(runaway.source, "runaway");
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
            state->clear_deadline();
            EXPECT_EQ(global_number(*state, "count"), runaway.count) << with_reading;
        }
    }
}

TEST(Budget, ADeadlineSetFromAReadingStopsRunawaysInRealTime) {
    for (const Runaway& runaway : k_runaways) {
        if (runaway.overflows) continue;
        SCOPED_TRACE(runaway.name);
        auto state = make_state();
        auto now = state->cpu_time();
        state->set_deadline_at(now + 20ms, now);
        auto result = state->run(runaway.source, "runaway");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "cpu budget exceeded");
        state->clear_deadline();
    }
}

TEST(Budget, DeterministicClockCountsChecks) {
    auto state = make_state(20ns);
    std::uint64_t before = state->budget_checks();
    // A check per round of a loop that calls, and one at the chunk's entry.
    ASSERT_TRUE(state->run(
        "local function f(x) return x end local n, m = 0, 10 for i = 1, m do n += f(i) end",
        "ten"));
    EXPECT_EQ(state->budget_checks() - before, 11u);
    // A loop of at most 64 rounds known from its constants, holding no loop, checks nothing.
    before = state->budget_checks();
    ASSERT_TRUE(state->run(
        "local function f(x) return x end local n = 0 for i = 1, 64 do n += f(i) end", "short"));
    EXPECT_EQ(state->budget_checks() - before, 1u);
    before = state->budget_checks();
    ASSERT_TRUE(state->run(
        "local function f(x) return x end local n = 0 for i = 1, 65 do n += f(i) end", "long"));
    EXPECT_EQ(state->budget_checks() - before, 66u);
    EXPECT_EQ(state->cpu_time(), state->budget_checks() * 20ns);
    // table.create is charged a check per KiB of its slots, small ones summed up: 100 tables of
    // 100 slots are 78 checks of bytes and 101 of the loop and the chunk, the filled ones alike;
    // 100 of 1024 slots are 8 checks each.
    struct Created {
        const char* source;
        std::uint64_t checks;
    };
    const Created created[] = {
        {"for i = 1, 100 do local t = table.create(100) end", 179},
        {"for i = 1, 100 do local t = table.create(100, i) end", 179},
        {"for i = 1, 100 do local t = table.create(1024) end", 901},
        {"for i = 1, 100 do local t = table.create('1024') end", 901},
    };
    // The checks of `source` in a fresh state after `setup`.
    auto checks_of = [](const char* setup, const char* source) {
        auto counted = make_state(20ns);
        EXPECT_TRUE(counted->run(setup, "setup"));
        std::uint64_t start = counted->budget_checks();
        EXPECT_TRUE(counted->run(source, "counted")) << source;
        return counted->budget_checks() - start;
    };
    for (const Created& c : created) EXPECT_EQ(checks_of("", c.source), c.checks) << c.source;
    // table.move is charged a check per 1024 positions that it copies and, where the destination
    // grows, per 1024 positions that it grows to, each before that work: a chunk's check is due
    // when it starts. A move of fewer than 1024 positions into a part that does not grow that far
    // is charged nothing, and so is growth that does not happen (a destination with named keys
    // grows through stores up to 4096 positions; past that its positions are placed first, a
    // check per 1024 of them). Each chunk takes its own check too.
    const Created moved[] = {
        {"local t = table.move(s, 1, 8, 1, {})", 0},
        {"local t = table.move(s, 1, 1023, 1, {})", 0},
        {"local t = table.move(s, 1, 1024, 1, {})", 2},
        {"local t = table.move(s, 1, 2100, 1, {})", 4},
        {"local t = table.move(s, 1, 10000, 1, {})", 18},
        {"table.move(s, 1, 10000, 1)", 9},
        {"table.move(s, 1, 1000, 9501)", 10},
        {"local t = table.move(s, 1, 1000, 1, {n = 1})", 0},
        {"local t = table.move(s, 1, 3000, 1, {n = 1})", 4},
        {"local t = table.move(s, 1, 5000, 1, {n = 1})", 8},
    };
    for (const Created& c : moved) {
        EXPECT_EQ(checks_of("s = table.create(10000, 1)", c.source), c.checks + 1) << c.source;
    }
    // A deadline set later still ends exactly where it says.
    ASSERT_TRUE(state->run("count = 0", "reset"));
    state->set_deadline(state->cpu_time() + 100 * 20ns);
    EXPECT_FALSE(state->run("while true do count += 1 end", "loop"));
    state->clear_deadline();
    EXPECT_EQ(global_number(*state, "count"), 128);
}

// Long native work spends the budget as it goes. Each case calls one library function that
// would take far past a budget of 1000 checks; the tables are made before the budget starts.
TEST(Budget, LongNativeWorkSpendsTheBudget) {
    const char* setup = "big = table.create(1200000, 'x') sub = string.rep('a', 30)";
    const char* cases[] = {
        "string.find(sub, string.rep('a*', 30) .. 'b')",
        "string.gsub(sub, string.rep('a-', 30) .. 'b', '')",
        "string.match(sub, string.rep('(a*)', 30) .. 'b')",
        "table.concat(big)",
        "table.move(big, 1, #big, 1, {})",
        "string.rep('x', 2 ^ 24)",
        "string.rep('ab', 2 ^ 23, ',')",
    };
    for (const char* source : cases) {
        SCOPED_TRACE(source);
        auto state = make_state(1ns);
        ASSERT_TRUE(state->run(setup, "setup"));
        state->set_deadline(state->cpu_time() + 1000ns);
        auto result = state->run(source, "native");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "cpu budget exceeded");
    }
    // On the thread's clock a pattern that backtracks for ever ends at the deadline too.
    auto state = make_state();
    state->set_deadline(state->cpu_time() + 20ms);
    auto result =
        state->run("string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')", "slow");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "cpu budget exceeded");
}

// Native work charged as it goes: after a cheap loop has made checks look cheap, a loop of
// library calls that each do long work still ends within a few ms of its deadline on the
// thread's clock (the runtime tests run with the JIT on and off). string.sub and string.byte
// stay the compiler's own functions and are charged only for long slices.
TEST(Budget, LoopsOfLongNativeCallsEndNearTheDeadline) {
    const char* setup =
        "s = string.rep('a', 2 ^ 19) t = table.create(2 ^ 16, 1) short = string.rep('b', 1000)\n"
        "b = buffer.create(2 ^ 19) format = string.rep('x', 2 ^ 16) dates = string.rep('%Y', 2 ^ "
        "14)\n"
        "shown = table.create(4000, setmetatable({}, {__tostring = function() return 'x' end}))\n"
        "source = string.rep('local a = 1 ', 2 ^ 12) keep = table.create(2 ^ 17, {})\n"
        "function deep(n) if n > 0 then return deep(n - 1) end\n"
        "  while true do debug.traceback() debug.info(399, 'l') end end\n"
        "met = {} for i = 1, 3000 do met[vector.create(i, 0, 1e30)] = i end";
    const char* cases[] = {
        "utf8.len(s)",
        "utf8.len(short)",
        "utf8.offset(s, #s)",
        "utf8.codepoint(short, 1, #short)",
        "string.split(s, 'b')",
        "table.move(t, 1, #t, 1, {})",
        "table.concat(t)",
        "table.clone(t)",
        "table.find(t, 2)",
        "table.insert(t, 1, 1) table.remove(t, 1)",
        "table.clear(table.clone(t))",
        "table.sort(t)",
        "string.gsub(short, '.', function(c) return c end)",
        "s:upper()",
        "s:lower()",
        "s:reverse()",
        "string.find(s, 'b', 1, true)",
        "string.format('%s', s)",
        "string.format('%q', s)",
        "table.unpack(t, 1, 4000)",
        "s:sub(1, #s)",
        "s:sub(2)",
        "string.sub(s, -2^18)",
        "s:sub('2')",
        "s:sub(0 / 0)",
        "s:sub(1, 256)",
        "short:byte(1, -1)",
        "string.byte(short, 1, 1000)",
        "string.byte(short, '1', '-1')",
        "string.rep('x', 2 ^ 20)",
        "table.create(2 ^ 16, 1)",
        // Callbacks that call nothing have no entry check: the walks that call them charge.
        "table.foreach(t, function() end)",
        "table.foreachi(t, function() end)",
        "table.foreach(table.freeze(table.clone(t)), function() end)",
        "table.maxn(t)",
        "print(table.unpack(shown, 1, 4000))",
        "table.pack(table.unpack(t, 1, 4000))",
        "collectgarbage()",
        "loadstring(source)",
        "buffer.fill(b, 0, 1)",
        "buffer.copy(b, 0, b)",
        "buffer.tostring(b)",
        "buffer.fromstring(s)",
        "buffer.readstring(b, 0, #s)",
        "buffer.writestring(b, 0, s)",
        "buffer.create(2 ^ 19)",
        "string.pack(format)",
        "string.packsize(format)",
        "string.unpack(format, s)",
        "os.date(dates)",
        // A deep stack walked again and again.
        "deep(400)",
        // Vector keys whose mixed numbers meet: a large component drowns the others.
        "local v = vector.create(0.5, 0, 1e30) met[v] = true met[v] = nil",
    };
    for (const char* work : cases) {
        SCOPED_TRACE(work);
        auto state = make_state();
        ASSERT_TRUE(state->sandbox());
        ASSERT_TRUE(state->run(setup, "setup"));
        auto start = state->cpu_time();
        state->set_deadline(start + 5ms);
        auto result = state->run(std::string("local x = 0 for i = 1, 2e5 do x += i end "
                                             "while true do ") +
                                     work + " end",
                                 "native");
        auto spent = state->cpu_time() - start;
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "cpu budget exceeded");
        EXPECT_LT(spent, 40ms) << "the deadline was 5 ms";
        state->clear_deadline();
    }
}

// Library functions charge the whole walk of what they are handed before they walk it: straight
// lines of calls over long texts (no check of the script's own between them) are stopped with
// the budget's error, on the deterministic clock at the first call (a MiB is 1024 checks, the
// budget 1000) and on the thread's clock within a few of the 1000 lines (5 ms).
TEST(Budget, StraightLineLibraryCallsOverLongTextsAreStopped) {
    const char* setup =
        "s = string.rep('7', 2 ^ 20) h = string.rep('f', 2 ^ 20) y = string.rep('y', 2 ^ 20)\n"
        "spaces = string.rep(' ', 2 ^ 20) .. '1' zeroed = y .. '\\0' packed = string.pack('s4', y)\n"
        "set = '[' .. y .. ']' runs = 'a' .. string.rep('\\x80', 2 ^ 20)\n"
        "codes = utf8.codes(runs) pair = {y, y}";
    const char* calls[] = {
        "tonumber(s)",
        "tonumber(s, 16)",
        "tonumber(h, 16)",
        "tonumber(spaces)",
        "tonumber(spaces, 36)",
        "integer.fromstring(s)",
        "y:gsub('^y', '')",
        "y:gsub('^x', '')",
        "y:gsub('y', y, 2)",
        "y:find('x', 1, true)",
        "string.find('x', set)",
        "string.unpack('z', zeroed)",
        "string.unpack('s4', packed)",
        "string.pack('z', y)",
        "string.format('%s', y)",
        "table.concat(pair)",
        "debug.traceback(y)",
        "pcall(error, y)",
        "codes(runs, 1)",
    };
    for (bool deterministic : {true, false}) {
        for (const char* call : calls) {
            SCOPED_TRACE(call);
            auto state = make_state(deterministic ? 1ns : 0ns);
            ASSERT_TRUE(state->sandbox());
            ASSERT_TRUE(state->run(setup, "setup"));
            std::string lines;
            for (int i = 0; i < (deterministic ? 3 : 1000); ++i) lines += std::string(call) + "\n";
            state->set_deadline(state->cpu_time() + (deterministic ? 1000ns : 5ms));
            auto result = state->run(lines, "lines");
            state->clear_deadline();
            EXPECT_FALSE(result) << deterministic;
            if (!result) {
                EXPECT_EQ(result.error().message, "cpu budget exceeded");
            }
        }
    }
}

// Steps that read a text to its end, arithmetic's coercion of a text to a number and an
// ordering of two texts, are charged by the text's length before they run (a MiB is 1024
// checks), whether the text is held in a local, a global or a field: on the deterministic clock
// the first of three lines over MiB texts is stopped. Without the charge they ran with no check
// at all, and the chunk ended as if within its budget.
TEST(Budget, StepsOverLongTextsAreChargedByTheirLength) {
    const char* setup =
        "s = string.rep(' ', 2 ^ 20) .. '7' a = string.rep('a', 2 ^ 20) .. 'x'\n"
        "b = string.rep('a', 2 ^ 20) .. 'y' t = {s = s, a = a, [1] = s} n = 0";
    const char* steps[] = {
        "local x = ls + 1",
        "local x = 1 - ls",
        "local x = ls * ls",
        "local x = ls / 1",
        "local x = ls % 7",
        "local x = ls ^ 1",
        "local x = ls // 1",
        "local x = -ls",
        "local x = s + 1",
        "local x = t.s + 1",
        "local x = t[1] * 2",
        "local x = -t.s",
        "local x = (ls) + 1",
        "local x = 0 x += ls",
        "n += ls",
        "t.n = 0 t.n += s",
        // Joins inside metamethods are charged as any other.
        "local m = setmetatable({}, {__concat = function(a, b) return b .. b end})\n"
        "local x = m .. ls",
        "local m = setmetatable({}, {__index = function(_, k) return k .. k end}) local x = m[ls]",
        "local m = setmetatable({s = ls}, {__add = function(a) return a.s .. 'z' end})\n"
        "local x = m + 1",
        "local x = la < lb",
        "local x = la <= lb",
        "local x = la > lb",
        "local x = la >= lb",
        "local x = a < b",
        "local x = t.a < b",
        "local x = la < t.a",
        "local function f(p) return p + 1 end local x = f(ls)",
        "for i = ls, 1 do end",
        "for i = 7, ls do end",
        "local l = {la, lb} table.sort(l)",
        // Strings among other values compare in the sort's general path.
        "local l = {la, setmetatable({}, {__lt = function() return false end}), lb}\n"
        "pcall(table.sort, l)",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        auto state = make_state(1ns);
        ASSERT_TRUE(state->sandbox());
        ASSERT_TRUE(state->run(setup, "setup"));
        std::string lines = "local ls, la, lb = s, a, b\n";
        for (int i = 0; i < 3; ++i) lines += std::string(step) + "\n";
        state->set_deadline(state->cpu_time() + 1000ns);
        auto result = state->run(lines, "steps");
        state->clear_deadline();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "cpu budget exceeded");
    }
    // On the thread's clock a loop of constant bounds, which holds no check, is stopped inside:
    // 64 coercions of a MiB of spaces take far longer than the deadline.
    for (bool jit : {true, false}) {
        SCOPED_TRACE(jit ? "JIT on" : "JIT off");
        auto made = State::create({.jit = jit});
        ASSERT_TRUE(made.has_value());
        auto& state = *made;
        ASSERT_TRUE(state->sandbox());
        ASSERT_TRUE(state->run(setup, "setup"));
        state->set_deadline(state->cpu_time() + 5ms);
        auto result = state->run(
            "local L = table.create(64, s) for r = 1, 64 do n = r local x = L[r] + 1 end", "loop");
        state->clear_deadline();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "cpu budget exceeded");
        EXPECT_LT(global_number(*state, "n"), 64);
    }
}

// Once the budget is spent, code that caught its error is stopped again at its next call or
// loop: at every function's entry (those that call nothing too), before every loop (short ones
// of constants and those that count their rounds in a local too), at every protected call and
// tostring, and at every native's charge of its work however small. So each form after the
// caught stop ends the code with the budget's error, and what follows it never runs.
TEST(Budget, ACaughtStopIsMetAgainAtTheNextCallOrLoop) {
    const char* forms[] = {
        "tostring(1)",
        "local function f() return 1 end f()",
        "local function f() return tostring(1) end f()",
        "pcall(math.floor, 1.5)",
        "xpcall(math.floor, print, 1.5)",
        "for i = 1, 10 do n += i end",
        "local i = 0 while i < 1000 do i += 1 n += 1 end",
        "for i = 1, 10 do tostring(i) end",
        "for i = 1, 60 do pcall(string.rep, 'x', 10) n += 1 end",
        "string.rep('x', 10)",
        "print('x')",
        "coroutine.wrap(function() n += 1 end)()",
        "local t = setmetatable({}, {__index = function() n += 1 return 1 end}) local _ = t.x",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        auto state = make_state(1ns);
        ASSERT_TRUE(state->run("n = 0 reached = false", "setup"));
        state->set_deadline(state->cpu_time() + 1000ns);
        auto result = state->run(
            std::string("local ok = pcall(function() while true do end end)\n") + form +
                "\nreached = true",
            "caught");
        state->clear_deadline();
        EXPECT_FALSE(result);
        if (!result) {
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
        }
        auto reached = state->run("return reached, n", "read");
        ASSERT_TRUE(reached);
        EXPECT_EQ(std::get<bool>((*reached)[0]), false);
        EXPECT_EQ(std::get<double>((*reached)[1]), 0);
    }
    // A caught stop with nothing after it still ends the code normally.
    auto state = make_state(1ns);
    state->set_deadline(state->cpu_time() + 1000ns);
    auto returned =
        state->run("local ok = pcall(function() while true do end end) local x = 1", "returned");
    EXPECT_TRUE(returned) << returned.error().message;
    EXPECT_TRUE(state->budget_expired());
}

// A recursion that overflows the stack just as the budget function is due at its deepest frame
// (the check there asks for the next count, and the stack has no room for that call) still names
// the recursing line, as an overflow at any other call does; it used to be bare. Without a
// deadline every count is the same, so the calls between the recursions move the frame where
// the function is due: some of the 1000 recursions meet it in that frame.
TEST(Budget, AStackOverflowAtTheBudgetFunctionNamesTheRecursingLine) {
    auto state = make_state();
    ASSERT_TRUE(state->sandbox());
    auto result = state->run(R"lua(
        for k = 1, 1000 do
          for j = 1, k % 97 do local _ = tostring(j) end
          local ok, e = pcall(loadstring("local function down() down() end down()", "=deep"))
          if e ~= "deep:1: stack overflow" then return e end
        end
        return "all named"
    )lua",
                             "overflows");
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(std::get<std::string>((*result)[0]), "all named");
}

// One table.move over 2e7 positions spends the budget as it walks, against a deadline of 100 ms:
// straight copies between array parts end within 40 ms of it (most finish well within it). It
// used to count the tables' entries first, unmetered, and stopped past 200 ms. A move into a
// table that grows as the positions come stops past the deadline by up to one of LuaJIT's
// doublings of the array part, which copies and counts it at once (tens of ms at 8M positions).
TEST(Budget, LongMovesEndNearTheDeadline) {
    const char* cases[] = {
        "table.move(t, 1, #t - 1, 2)",
        "table.move(t, 2, #t, 1)",
        "table.move(t, 1, #t, 1, u)",
        "table.move(t, 1, #t, 1, {})",
    };
    for (const char* work : cases) {
        SCOPED_TRACE(work);
        auto state = make_state();
        std::string setup = "t = table.create(2e7, 1)";
        if (std::string_view(work).contains(", u)")) setup += " u = table.create(2e7)";
        ASSERT_TRUE(state->run(setup, "setup"));
        auto start = state->cpu_time();
        state->set_deadline(start + 100ms);
        auto result = state->run(work, "move");
        auto spent = state->cpu_time() - start;
        if (!result) {
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
        }
        auto most = std::string_view(work).contains("{}") ? 190ms : 140ms;
        EXPECT_LT(spent, most) << "the deadline was 100 ms";
        state->clear_deadline();
    }
}

// An embedding program's native function that charges the work of what it was handed: it
// finishes every call, and the running code's next check sees the budget spent. `charge(n)`
// charges n bytes and counts its returns in `done`.
void add_charging_native(State& state) {
    lua_State* lua = luau::raw_state(state);
    luau::push_function(lua, [](lua_State* l) {
        const auto bytes = static_cast<std::uint64_t>(lua_tonumber(l, 1));
        luau::charge_deferred(l, luau::Work::bytes(bytes));
        lua_getglobal(l, "done");
        lua_pushnumber(l, lua_tonumber(l, -1) + 1);
        lua_setglobal(l, "done");
        return 0;
    });
    lua_setglobal(lua, "charge");
}

// `burn()`: a native that is busy for `busy` of the thread's CPU time and charges nothing.
void add_busy_native(State& state, std::chrono::nanoseconds busy) {
    luau::push_function(luau::raw_state(state), [busy](lua_State*) {
        auto until = sys::thread_cpu_time() + busy;
        while (sys::thread_cpu_time() < until) {
        }
        return 0;
    });
    lua_setglobal(luau::raw_state(state), "burn");
}

TEST(Budget, ChargedNativeWorkEndsTheCodeAtItsNextCheck) {
    struct Case {
        const char* source;
        double done;  ///< calls finished when a deterministic budget of 5000 checks ends
    };
    // A MiB is 1024 checks; short charges add up, what is short of a KiB carried over. Each loop
    // round is one check more, the chunk's entry one.
    const Case cases[] = {
        {"while true do charge(2 ^ 20) end", 5},
        {"while true do charge(2 ^ 20 - 1) end", 5},
        {"while true do charge(512) end", 3333},
        {"while true do charge(0) end", 4999},
        // The native never raises, so a pcall around it does not catch the end.
        {"pcall(charge, 2 ^ 23) while true do end", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto state = make_state(1ns);
        add_charging_native(*state);
        ASSERT_TRUE(state->run("done = 0", "setup"));
        state->set_deadline(state->cpu_time() + 5000ns);
        auto result = state->run(c.source, "charged");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "cpu budget exceeded");
        state->clear_deadline();
        EXPECT_EQ(global_number(*state, "done"), c.done);
    }
    // On the thread's clock, after a cheap loop has made checks look cheap, a loop of natives
    // whose work (here a busy wait of 50 us) is charged ends within a few ms of its deadline.
    auto state = make_state();
    lua_State* lua = luau::raw_state(*state);
    luau::push_function(lua, [&state](lua_State* l) {
        auto until = state->cpu_time() + 50us;
        while (state->cpu_time() < until) {
        }
        luau::charge_deferred(l, luau::Work::bytes(64 * 1024));
        return 0;
    });
    lua_setglobal(lua, "work");
    auto start = state->cpu_time();
    state->set_deadline(start + 5ms);
    auto result =
        state->run("local x = 0 for i = 1, 2e5 do x += i end while true do work() end", "native");
    auto spent = state->cpu_time() - start;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "cpu budget exceeded");
    EXPECT_LT(spent, 40ms) << "the deadline was 5 ms";
}

// A step whose cost no charge knows (a native that charges nothing, a walk of a million empty
// slots) does not multiply by the count of checks granted after cheap checks: the deadline's
// alarm on the thread's CPU clock makes the next check read the clock. Each form ends within a
// few steps of its 5 ms deadline (without the alarm, the grant of up to 65,536 checks ran it
// for seconds to minutes).
TEST(Budget, StepsNoChargeSeesEndNearTheDeadline) {
    const char* forms[] = {
        "while true do burn() end",
        "while true do local ok = pcall(burn) end",
        "local n = 0 while true do n += 1 if n % 2 == 0 then burn() end end",
        "while true do next(empty) end",
        "while true do for k in pairs(empty) do end end",
        "local function f() burn() end while true do f() end",
        "for i = 1, math.huge do burn() end",
    };
    for (bool jit : {true, false}) {
        for (const char* form : forms) {
            SCOPED_TRACE(std::string(form) + (jit ? " (JIT on)" : " (JIT off)"));
            auto made = State::create({.jit = jit});
            ASSERT_TRUE(made.has_value());
            auto& state = *made;
            add_busy_native(*state, 500us);
            ASSERT_TRUE(state->run("empty = table.create(1e6) empty[1e6] = 1", "setup"));
            auto start = sys::thread_cpu_time();
            state->set_deadline(state->cpu_time() + 5ms);
            auto result = state->run(
                std::string("local x = 0 for i = 1, 2e5 do x += i end ") + form, "uncharged");
            auto spent = sys::thread_cpu_time() - start;
            state->clear_deadline();
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
            EXPECT_LT(spent, 150ms) << "the deadline was 5 ms";
        }
    }
}

// The deadline's alarm ticks every millisecond however the system shares the thread's CPU (a
// timer on the thread's CPU clock fires only at a scheduler tick that finds the thread running).
// After cheap checks that make the count run for seconds, a loop of natives that charge nothing
// is stopped at the check after the native that runs at the first tick past the deadline: in
// each of 10 calls under a deadline of 3 ms, the last native starts less than `bound` of CPU
// time past it. A native that waits 300 us after each 20 us of work is seldom running at a
// scheduler tick (on a timer on the CPU clock it ran 6 to 21 ms past); one that never waits
// runs at most a tick and a step past.
TEST(Budget, AnUnchargedNativeIsStoppedWithinAMillisecondOfItsDeadline) {
    struct Case {
        const char* name;
        std::chrono::microseconds work;
        std::chrono::microseconds wait;
        std::chrono::microseconds bound;
    };
    const Case cases[] = {
        {"waiting between steps", 20us, 300us, 1000us},
        {"never waiting", 100us, 0us, 2500us},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = make_state();
        std::chrono::nanoseconds last_start{0};
        luau::push_function(luau::raw_state(*state), [&last_start, &c](lua_State*) {
            last_start = sys::thread_cpu_time();
            while (sys::thread_cpu_time() < last_start + c.work) {
            }
            if (c.wait > 0us) std::this_thread::sleep_for(c.wait);
            return 0;
        });
        lua_setglobal(luau::raw_state(*state), "burn");
        auto function = state->load(
            "local x = 0 for i = 1, 2e5 do x += i end while true do burn() end", "uncharged");
        ASSERT_TRUE(function.has_value());
        std::chrono::nanoseconds latest{0};
        for (int call = 0; call < 10; ++call) {
            // The call's deadline is 3 ms from a reading taken after this one.
            auto before = state->cpu_time();
            auto excluded = state->excluded_time();
            ASSERT_EQ(stopped_calls(*state, *function, 1, 3ms), 1);
            auto deadline = before + 3ms + (state->excluded_time() - excluded);
            latest = std::max(latest, last_start - deadline);
        }
        EXPECT_LT(latest, c.bound)
            << "the last native started " << latest.count() / 1000 << " us past the deadline";
    }
}

// The collector's work on old garbage is not the running code's: 48 calls a tick, each making a
// MiB buffer and dropping it beside a heap of live tables, near the memory limit, each with a
// 5 ms deadline of its own. The steps and collections the runtime runs near the limit take far
// longer than one call's own work, and none of them ends a call. With the deadline set as the
// host sets it, from a reading taken before the call.
TEST(Budget, TheCollectorsWorkIsNotChargedToTheCodeThatMeetsIt) {
    auto made = State::create({.memory_limit = 64u << 20});
    ASSERT_TRUE(made.has_value());
    auto& state = *made;
    ASSERT_TRUE(state->sandbox());
    ASSERT_TRUE(state->run("live = {} for i = 1, 60000 do live[i] = {i, tostring(i)} end "
                           "kept = {}", "setup"));
    auto function = state->load(
        "kept[#kept + 1] = buffer.create(2 ^ 20) if #kept == 48 then kept = {} end", "tick");
    ASSERT_TRUE(function.has_value());
    EXPECT_EQ(stopped_calls(*state, *function, 30 * 48, 5ms), 0);
    EXPECT_GT(state->excluded_time(), 0ns);
}

// The collector's steps that a run's allocations owe are the collector's, not the run's: a run
// that makes a few small tables beside a heap of 100,000 live ones, with the collector owed a
// step at once and set to finish its whole cycle over that heap in each step, is never stopped
// by a 1 ms deadline of its own. The steps that the last run's allocations paced run
// before the next run, on the host's time, so the run meets none.
TEST(Budget, TheCollectorsStepsPacedByARunsAllocationsAreNotCharged) {
    auto made = State::create({});
    ASSERT_TRUE(made.has_value());
    auto& state = *made;
    ASSERT_TRUE(state->sandbox());
    ASSERT_TRUE(state->run("live = {} for i = 1, 100000 do live[i] = {i} end", "setup"));
    auto function = state->load("made = {} for i = 1, 64 do made[i] = {i} end", "tick");
    ASSERT_TRUE(function.has_value());
    ASSERT_TRUE(state->call(*function));
    // A new cycle owed at once, done in one step, the next owed once the heap doubled.
    lua_State* lua = luau::raw_state(*state);
    lua_gc(lua, LUA_GCSETSTEPMUL, 100000000);
    lua_gc(lua, LUA_GCRESTART, 0);
    EXPECT_EQ(stopped_calls(*state, *function, 8, 1ms), 0);
    EXPECT_GT(state->excluded_time(), 0ns);
}

// Work the host marks as its own inside a call (compiling a module the code asked for) moves
// the deadline on: three calls of 4 ms of such work each fit in a 5 ms deadline, and the same
// work left unmarked ends the call. The marked time counts in excluded_time.
TEST(Budget, TheHostsOwnWorkInsideACallIsNotChargedToIt) {
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "unmarked");
        auto state = make_state();
        State* raw = state.get();
        lua_State* lua = luau::raw_state(*state);
        luau::push_function(lua, [raw, marked](lua_State*) {
            const auto since = raw->cpu_time();
            const auto until = sys::thread_cpu_time() + 4ms;
            while (sys::thread_cpu_time() < until) {
            }
            if (marked) raw->exclude_host_work(since);
            return 0;
        });
        lua_setglobal(lua, "host_work");
        const auto excluded_before = state->excluded_time();
        auto now = state->cpu_time();
        state->set_deadline_at(now + 5ms, now);
        auto result = state->run(
            "local x = 0 for round = 1, 3 do host_work() for i = 1, 1e4 do x += i end end", "calls");
        state->clear_deadline();
        if (marked) {
            EXPECT_TRUE(result) << result.error().message;
            EXPECT_GE(state->excluded_time() - excluded_before, 12ms);
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
        }
    }
}

TEST(Budget, InterruptCallbackStopsCodeAndStaysExpired) {
    auto state = make_state();
    auto calls = std::make_shared<int>(0);
    state->set_interrupt([calls]() -> std::optional<std::string> {
        if (++*calls > 3) return std::string("stopped by host");
        return std::nullopt;
    });
    auto result = state->run("while true do pcall(function() while true do end end) end", "spin");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "stopped by host");
    int seen = *calls;
    EXPECT_FALSE(state->run("for i = 1, 2 do tostring(i) end", "still"));
    EXPECT_EQ(*calls, seen) << "an expired budget raises without asking again";
    state->clear_interrupt();
    EXPECT_TRUE(state->run("for i = 1, 2 do end", "after"));
}

TEST(Budget, ExpiryUnwindsAResumedCoroutine) {
    auto state = make_state(1ns);
    auto body = state->run("return function() while true do end end", "spin");
    ASSERT_TRUE(body);
    auto thread = state->new_thread(std::get<luau::Ref>((*body)[0]));
    ASSERT_TRUE(thread);
    state->set_deadline(state->cpu_time() + 50ns);
    auto resumed = state->resume(*thread);
    ASSERT_FALSE(resumed);
    EXPECT_EQ(resumed.error().message, "cpu budget exceeded");
    EXPECT_EQ(state->thread_status(*thread), luau::ThreadStatus::Dead);
}

// A call or resume that passes its deadline where no check follows (work that charges without
// raising, a busy native, the steps after the last check) is stopped when it yields, returns or
// fails, as the check would have stopped it: the yield or return becomes the budget's error, a
// yielded coroutine is closed, the budget stays expired, and a failure keeps its own text.
TEST(Budget, ARunThatEndsPastItsDeadlineEndsStopped) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"charge(2 ^ 23) coroutine.yield(1)", "cpu budget exceeded"},
        {"charge(2 ^ 23) return 1", "cpu budget exceeded"},
        {"charge(2 ^ 23) error('after', 0)", "after"},
        {"burn() coroutine.yield(1)", "cpu budget exceeded"},
        {"burn()", "cpu budget exceeded"},
    };
    for (const Case& c : cases) {
        for (bool resumed : {true, false}) {
            // Only a coroutine yields.
            if (!resumed && std::string_view(c.source).ends_with("yield(1)")) continue;
            SCOPED_TRACE(std::string(c.source) + (resumed ? " (resumed)" : " (called)"));
            const bool busy = std::string_view(c.source).starts_with("burn");
            auto state = make_state(busy ? 0ns : 1ns);
            add_charging_native(*state);
            add_busy_native(*state, 10ms);
            ASSERT_TRUE(state->run("done = 0", "setup"));
            auto body = state->load(c.source, "ends");
            ASSERT_TRUE(body);
            auto now = state->cpu_time();
            state->set_deadline_at(now + (busy ? 5ms : 5000ns), now);
            std::string message;
            if (resumed) {
                auto thread = state->new_thread(*body);
                ASSERT_TRUE(thread);
                auto result = state->resume(*thread);
                ASSERT_FALSE(result);
                message = result.error().message;
                EXPECT_EQ(state->thread_status(*thread), luau::ThreadStatus::Dead);
            } else {
                auto result = state->call(*body);
                ASSERT_FALSE(result);
                message = result.error().message;
            }
            EXPECT_EQ(message, c.message);
            EXPECT_TRUE(state->budget_expired());
            state->clear_deadline();
            EXPECT_TRUE(state->run("local x = 1", "after"));
        }
    }
}

}  // namespace
