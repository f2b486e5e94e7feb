// The run loop in deterministic mode: deadlines, aborts caught or not, the pause rule and the
// order of due tasks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/host_fixture.h"
#include "lib/luau/runtime/native_charge.h"

namespace dravo::script {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;
using testing::HostFixture;

ScriptError error(std::string script, ScriptErrorKind kind, std::string message) {
    return {std::move(script), std::move(message), kind};
}

TEST(RunLoop, BudgetOverrunsAreTimeouts) {
    struct Case {
        const char* source;
        std::string message;
    } cases[] = {
        // A timeout names the line where the script was stopped.
        {"while true do end", "main:1: cpu budget exceeded"},
        {"while true do pcall(function() while true do end end) end",
         "main:1: cpu budget exceeded"},
        {"coroutine.wrap(function() while true do end end)()", "main:1: cpu budget exceeded"},
        {"table.sort({3, 2, 1}, function() while true do end end)", "main:1: cpu budget exceeded"},
        {"local n = 0\nlocal function spin()\n  while true do n += 1 end\nend\nspin()",
         "main:3: cpu budget exceeded"},
        {"pcall(function() while true do end end)", "cpu budget exceeded (the abort was caught)"},
        {"pcall(function() while true do end end) coroutine.yield(1)",
         "cpu budget exceeded (the abort was caught)"},
        {"local ok = pcall(function() while true do end end) error('after', 0)",
         "budget exceeded; then: after"},
        // A value raised after the abort is named by its type, never by its address.
        {"local ok = pcall(function() while true do end end) error({})",
         "budget exceeded; then: table"},
        {"local ok = pcall(function() while true do end end) "
         "error(coroutine.create(function() end))",
         "budget exceeded; then: thread"},
    };
    for (const Case& c : cases) {
        HostFixture f;
        EXPECT_THAT(f.load({{"main", c.source}}),
                    ElementsAre(error("main", ScriptErrorKind::Timeout, c.message)))
            << c.source;
        // Work cut off by the budget is never resumed.
        EXPECT_TRUE(f.host.state->tasks.entries.empty()) << c.source;
    }
}

TEST(RunLoop, AMemoryFailureNamesTheLineWhereTheScriptStopped) {
    HostFixture f;
    f.host.lua->set_memory_limit(32 * 1'048'576);
    auto errors = f.load({{"main", "local n = 40\nlocal function grow()\n  return buffer.create(n * 2 ^ 20)\nend\ngrow()"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, ScriptErrorKind::Memory);
    EXPECT_TRUE(errors[0].message.starts_with("main:3: ")) << errors[0].message;
}

// A failure's text keeps every byte after a NUL and shows bytes that are not text as escapes.
TEST(RunLoop, AFailuresTextShowsNulAndBrokenUtf8AsEscapes) {
    struct Case {
        const char* source;
        const char* message;
    };
    for (const Case& c : {
             Case{"error('a\\0b')", "main:1: a\\x00b"},
             Case{"error('bad \\255\\254 utf')", "main:1: bad \\xff\\xfe utf"},
             Case{"error(setmetatable({}, {__tostring = function() return 'obj\\0z' end}))",
                  "obj\\x00z"},
         }) {
        HostFixture f;
        auto errors = f.load({{"main", c.source}});
        ASSERT_EQ(errors.size(), 1u) << c.source;
        EXPECT_EQ(errors[0].message, c.message) << c.source;
    }
}

// The text of an error object is made under the budget: a __tostring that never ends, in
// long native work too, is cut off like any other overrun.
TEST(RunLoop, AnErrorObjectsTextIsMadeUnderTheBudget) {
    HostFixture f;
    f.host.cpu_budget = std::chrono::microseconds(500);
    auto errors = f.load({{"main",
                           "local s = string.rep('a', 2 ^ 19)\n"
                           "error(setmetatable({}, {__tostring = function()\n"
                           "  while true do utf8.len(s) end\nend}))"}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout) << errors[0].message;
}

TEST(RunLoop, DeterministicClockCountsTwentyNanosecondsPerCheck) {
    HostFixture f;
    f.load({{"main", R"(
        local function f() tostring(1) end
        local a = os.clock() f() local b = os.clock()
        local rounds = 10
        for _ = 1, rounds do tostring(1) end
        local c = os.clock()
        log(math.round((b - a) * 1e9), math.round((c - b) * 1e9))
    )"}});
    EXPECT_THAT(f.take_log(), ElementsAre("main: 20 200"));
}

TEST(RunLoop, DeadlineIsWhatIsLeftOfTheBudget) {
    HostFixture f;
    f.load({{"main", "task.delay(0, function() log('ran') while true do end end)"}});
    f.host.scripts[0].cpu_tick = f.world.tick + 1;
    f.host.scripts[0].cpu_used = std::chrono::microseconds(4900);
    std::uint64_t before = f.host.lua->budget_checks();
    f.step();
    std::uint64_t checks = f.host.lua->budget_checks() - before;
    EXPECT_THAT(f.take_log(), ElementsAre("main: ran"));
    // 0.1 ms at 20 ns a check; a loop that calls nothing takes its checks 64 at a time.
    EXPECT_GE(checks, 5000u);
    EXPECT_LT(checks, 5064u);
    EXPECT_THAT(f.take_errors(),
                ElementsAre(error("main", ScriptErrorKind::Timeout, "main:1: cpu budget exceeded")));
    EXPECT_EQ(f.host.scripts[0].cpu_used, std::chrono::microseconds(4900) + checks * 20ns);
}

TEST(RunLoop, OtherDueWorkWaitsForTheNextTickAfterAnOverrun) {
    HostFixture f;
    f.load({{"main", R"(
        task.delay(0, function() while true do end end)
        task.delay(0, function() log("second", task.wait()) end)
    )"}});
    f.step();
    EXPECT_THAT(f.take_log(), ElementsAre());
    EXPECT_EQ(f.take_errors().size(), 1u);
    f.step();
    EXPECT_THAT(f.take_log(), ElementsAre());
    f.step();
    EXPECT_THAT(f.take_log(), ElementsAre("main: second 0.03333333333333333"));
}

// A resume that has passed its deadline where no check of its own follows (here after work that
// a native charges without raising) is a Timeout however it ends, as the check would have made
// it: a yield names the line where it yielded and is never resumed, a return is stopped, and an
// error keeps its text behind the budget's. Before, the yield and the return ended the resume
// as if within its budget.
TEST(RunLoop, AResumePastItsDeadlineIsATimeoutHoweverItEnds) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"charge(2 ^ 30) task.wait() log('resumed')", "main:1: cpu budget exceeded"},
        {"charge(2 ^ 30) coroutine.yield(5) log('resumed')", "main:1: cpu budget exceeded"},
        {"charge(2 ^ 30)", "cpu budget exceeded"},
        {"task.delay(0, function() charge(2 ^ 30) end)", "cpu budget exceeded"},
        {"charge(2 ^ 30) error('after', 0)", "budget exceeded; then: after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        HostFixture f;
        f.sync();
        luau::Ref env = f.env_with_log("main");
        ASSERT_TRUE(luau::protected_call(*f.host.lua, [&](lua_State* l) {
            luau::push_ref(l, env);
            lua_pushcfunction(l, [](lua_State* lua) {
                luau::charge_native_bytes(lua, static_cast<std::uint64_t>(lua_tonumber(lua, 1)));
                return 0;
            });
            lua_setfield(l, -2, "charge");
            lua_pop(l, 1);
        }));
        auto chunk = f.host.lua->load(c.source, "main", &env);
        ASSERT_TRUE(chunk);
        f.host.scripts.push_back(LoadedScript{"main"});
        schedule_at(f.host.state->tasks, f.host.state->tick, 0, CallAction{*chunk, {}});
        with_world_scope(f.host, f.world, [](ScriptHost& h) { run_due_tasks(h); });
        f.step(3);
        EXPECT_THAT(f.take_errors(),
                    ElementsAre(error("main", ScriptErrorKind::Timeout, c.message)));
        EXPECT_THAT(f.take_log(), ElementsAre());
        EXPECT_TRUE(f.host.state->tasks.entries.empty());
    }
}

// Steps that read a long text to its end (arithmetic's coercion, an ordering of two texts) are
// charged by its length before they run, so a loop of constant bounds, which holds no check,
// over MiB texts is stopped inside with the Timeout (on the deterministic clock a MiB counts
// 1024 checks, about 20 us, against a budget of 0.5 ms here; on the thread's clock 64
// coercions of a MiB of spaces take far longer than 5 ms). Before, nothing saw the time until
// the task yielded, and it ended as if within its budget.
TEST(RunLoop, StepsOverLongTextsAreStoppedInsideTheirLoop) {
    struct Case {
        const char* step;
        bool on_the_threads_clock;
    } cases[] = {
        {"x = S[r] + 1", true},
        {"x = 2 * S[r]", false},
        {"x = -S[r]", false},
        {"x = 0 x += S[r]", false},
        {"x = A[r] < B", false},
        {"x = A[r] >= B", false},
        {"table.sort({A[r], B})", false},
    };
    for (const Case& c : cases) {
        for (bool deterministic : {true, false}) {
            if (!deterministic && !c.on_the_threads_clock) continue;
            SCOPED_TRACE(std::string(c.step) + (deterministic ? "" : " on the thread's clock"));
            ScriptHostConfig config = testing::deterministic_config();
            config.deterministic = deterministic;
            config.cpu_budget_ms = deterministic ? 0.5f : 5.0f;
            HostFixture f(config);
            // Each text is made in a tick of its own, the loop runs in a later one.
            const std::string source = std::string(R"(
                local S, A, B
                local n = 0
                task.delay(0, function() S = table.create(64, string.rep(" ", 2 ^ 20) .. "7") end)
                task.delay(0.1, function() A = table.create(64, string.rep("a", 2 ^ 20) .. "x") end)
                task.delay(0.2, function() B = string.rep("a", 2 ^ 20) .. "y" end)
                task.delay(0.3, function()
                    local x
                    for r = 1, 64 do n = r )") +
                                       c.step + R"( end
                    task.wait()
                    log("resumed")
                end)
                task.delay(0.5, function() log("ran " .. n) end)
            )";
            EXPECT_THAT(f.load({{"main", source}}), ElementsAre());
            f.step(20);
            const std::vector<ScriptError> errors = f.take_errors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout) << errors[0].message;
            EXPECT_EQ(errors[0].message, "main:9: cpu budget exceeded");
            const std::vector<std::string> lines = f.take_log();
            ASSERT_EQ(lines.size(), 1u);
            ASSERT_TRUE(lines[0].starts_with("main: ran ")) << lines[0];
            EXPECT_LT(std::stoi(lines[0].substr(10)), 64) << lines[0];
        }
    }
}

TEST(RunLoop, ThirdFailureWithinTenSecondsPauses) {
    HostFixture f;
    f.load({{"main", "task.every(0, function() log('call') error('boom', 0) end)"}});
    f.step(4);
    EXPECT_THAT(f.take_log(), ElementsAre("main: call", "main: call", "main: call"));
    EXPECT_THAT(f.take_errors(), ElementsAre(error("main", ScriptErrorKind::Runtime, "boom"),
                                             error("main", ScriptErrorKind::Runtime, "boom"),
                                             error("main", ScriptErrorKind::Runtime, "boom"),
                                             error("main", ScriptErrorKind::Paused,
                                                   "paused after 3 failures within 10 s")));
    EXPECT_TRUE(f.host.scripts[0].paused);
    EXPECT_TRUE(f.host.state->tasks.entries.empty());
}

TEST(RunLoop, FailuresElevenSecondsApartNeverPause) {
    HostFixture f;
    f.load({{"main", "task.every(11, function() error('boom', 0) end)"}});
    f.step(30 * 11 * 4);
    EXPECT_EQ(f.take_errors().size(), 4u);
    EXPECT_FALSE(f.host.scripts[0].paused);
}

TEST(RunLoop, PausedScriptsOthersRunOn) {
    HostFixture f;
    f.load({{"bad", "task.every(0, function() error('x', 0) end)"},
            {"good", "task.every(0, function() log('tick') end)"}});
    f.step(5);
    EXPECT_TRUE(f.host.scripts[0].paused);
    EXPECT_EQ(f.take_log().size(), 5u);
}

TEST(RunLoop, SameTickTasksRunInQueueOrder) {
    HostFixture f;
    f.load({{"main", R"(
        task.delay(2 / 30, function() log("first") end)
        task.spawn(function()
            task.wait(1 / 30)
            task.delay(1 / 30, function() log("second") end)
        end)
    )"}});
    f.step(3);
    EXPECT_THAT(f.take_log(), ElementsAre("main: first", "main: second"));
}

TEST(RunLoop, WaitTimes) {
    struct Case {
        const char* call;
        int ticks;  // ticks until the resume
    } cases[] = {{"task.wait()", 1},        {"task.wait(0)", 1},  {"task.wait(-1)", 1},
                 {"task.wait(0/0)", 1},     {"task.wait(1)", 30}, {"task.wait(0.05)", 2},
                 {"coroutine.yield(2)", 60}};
    for (const Case& c : cases) {
        HostFixture f;
        f.load({{"main", std::string("log(") + c.call + ")"}});
        f.step(c.ticks - 1);
        EXPECT_THAT(f.take_log(), ElementsAre()) << c.call;
        f.step();
        auto log = f.take_log();
        ASSERT_EQ(log.size(), 1u) << c.call;
        double waited = std::stod(log[0].substr(6));
        EXPECT_NEAR(waited, c.ticks / 30.0, 1e-9) << c.call;
    }
}

TEST(RunLoop, WaitForeverIsQueuedAtTheLastTick) {
    HostFixture f;
    f.load({{"main", "task.wait(math.huge)"}});
    ASSERT_EQ(f.host.state->tasks.entries.size(), 1u);
    EXPECT_EQ(f.host.state->tasks.entries.begin()->first.first,
              std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

// A native's error has the position of the script line that called it, as Luau's natives give
// theirs; called by pcall itself (a native) it has none.
TEST(NativeErrors, CarryTheTracebackOfTheirRaiseWhilePcallSeesThePlainText) {
    testing::HostFixture f;
    auto errors = f.load({{"a", "local function f() World.get(5) end\nf()"},
                          {"b",
                           "log(pcall(World.get, 5))\n"
                           "log(pcall(function()\n  return World.get(5)\nend))\nerror('plain')"}});
    ASSERT_EQ(errors.size(), 2u);
    const std::string head = "a:1: World.get: expected an entity, got integer\nstack traceback:\n";
    EXPECT_TRUE(errors[0].message.starts_with(head)) << errors[0].message;
    EXPECT_NE(errors[0].message.find("a:1"), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find("a:2"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].message, "b:5: plain");
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{
                                "b: false World.get: expected an entity, got integer",
                                "b: false b:3: World.get: expected an entity, got integer"}));
}

}  // namespace
}  // namespace dravo::script
