// The task library at 30 ticks a second, in deterministic mode.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/host_fixture.h"

namespace dravo::script {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::HostFixture;
using ::testing::IsEmpty;

// The ticks (after loading at tick 0) at which the script logged.
std::vector<std::uint32_t> logged_ticks(const char* source, int ticks) {
    HostFixture f;
    EXPECT_THAT(f.load({{"main", source}}), ElementsAre()) << source;
    std::vector<std::uint32_t> at;
    for (int i = 0; i < ticks; ++i) {
        f.step();
        // take_log empties the log and is called once per tick, and its size sets how many times
        // the tick is added. Two lines in one tick therefore give that tick twice.
        for (std::size_t n = f.take_log().size(); n > 0; --n) at.push_back(f.world.tick);
    }
    return at;
}

TEST(TaskLibrary, DelayAndEveryTimings) {
    // At 30 ticks a second, 0.1 s is 3 ticks and 0.5 s is 15. Zero, negative and shorter delays
    // (0.01 s is 0.3 of a tick) all wait for the next tick, so the earliest is 1, and an interval
    // of 0 repeats on every tick.
    struct Case {
        const char* source;
        std::vector<std::uint32_t> ticks;
    } cases[] = {
        {"task.delay(0, log)", {1}},
        {"task.delay(-5, log)", {1}},
        {"task.delay(0.01, log)", {1}},
        {"task.delay(1, log)", {30}},
        {"task.delay(0.1, log)", {3}},
        {"task.every(0.5, log)", {15, 30, 45}},
        {"task.every(0, log)", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                                35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}},
    };
    for (const Case& c : cases) EXPECT_EQ(logged_ticks(c.source, 50), c.ticks) << c.source;
}

TEST(TaskLibrary, EveryAfterALateCallKeepsItsRegularTicks) {
    HostFixture f;
    // Both calls are due at tick 3. The first logs 1 and then spends the script's budget, which
    // leaves none for the second in that tick.
    f.load({{"main", R"(
        local n = 0
        task.every(0.1, function() n += 1 log(n) if n == 1 then while true do end end end)
        task.delay(0.1, function() log("other") end)
    )"}});
    f.step(3);  // tick 3: the every call overruns; "other" waits
    EXPECT_THAT(f.take_log(), ElementsAre("main: 1"));
    f.step();  // tick 4: "other" runs late
    EXPECT_THAT(f.take_log(), ElementsAre("main: other"));
    f.step(2);  // the next call is at its regular tick 6
    // The overrun does not end the repetition, and n kept its increment, so the next call logs 2.
    EXPECT_THAT(f.take_log(), ElementsAre("main: 2"));
}

TEST(TaskLibrary, DelayPassesItsArguments) {
    HostFixture f;
    f.load({{"main", "task.delay(2, log, 'a', 7)"}});
    f.step(60);
    EXPECT_THAT(f.take_log(), ElementsAre("main: a 7"));
}

// Arguments waiting in the queue stay in the script's heap, so its memory limit counts them:
// 400 delayed texts of 64 KiB are refused under an 8 MiB limit, one shared text is not.
TEST(TaskLibrary, DelayedArgumentsCountAgainstTheMemoryLimit) {
    struct Case {
        const char* source;
        bool refused;
    };
    // 400 texts of 64 KiB come to 25 MiB, far over the limit. Appending i makes each text
    // different, so they cannot share storage. The delay of a million seconds keeps every entry
    // queued during the test.
    for (const Case& c : {
             Case{"for i = 1, 400 do task.delay(1e6, log, string.rep('x', 2 ^ 16) .. i) end", true},
             Case{"local s = string.rep('x', 2 ^ 16)\nfor i = 1, 400 do task.delay(1e6, log, s) end",
                  false},
         }) {
        HostFixture f;
        // Set before the load, because the top-level code that fills the queue runs inside it.
        f.host.lua->set_memory_limit(8 * 1'048'576);
        auto errors = f.load({{"main", c.source}});
        if (c.refused) {
            ASSERT_EQ(errors.size(), 1u) << c.source;
            EXPECT_EQ(errors[0].kind, ScriptErrorKind::Memory) << errors[0].message;
        } else {
            EXPECT_THAT(errors, ElementsAre()) << c.source;
            // Exactly the 400 delayed calls: the top-level run was itself a queued task, and its
            // entry is gone by now.
            EXPECT_EQ(f.host.state->tasks.entries.size(), 400u);
        }
    }
}

TEST(TaskLibrary, DelayKeepsTheIdentityOfItsArguments) {
    HostFixture f;
    // Tables compare by identity in Lua, so u == t is true only if the queue hands back the same
    // table and not a copy.
    f.load({{"main", "local t = {}\ntask.delay(0, function(u, s) log(u == t, s) end, t, 'x')"}});
    f.step(2);
    EXPECT_THAT(f.take_log(), ElementsAre("main: true x"));
}

TEST(TaskLibrary, SpawnRunsAtOnceAndWaitsOnItsOwn) {
    HostFixture f;
    f.load({{"main", R"(
        task.spawn(function(a, b) log("in", a, b) log("waited", task.wait(1)) end, 1, 2)
        log("after")
    )"}});
    // Both lines are there before any step: the spawned function runs up to its wait inside the
    // task.spawn call, and only then does the caller go on.
    EXPECT_THAT(f.take_log(), ElementsAre("main: in 1 2", "main: after"));
    f.step(30);
    // task.wait returns the seconds waited, here 30 ticks at 30 a second, which is 1.
    EXPECT_THAT(f.take_log(), ElementsAre("main: waited 1"));
}

TEST(TaskLibrary, SpawnedErrorsAreRecordedAfterTheCaller) {
    HostFixture f;
    auto errors = f.load({{"main", R"(
        task.spawn(function() error("inner", 0) end)
        log("caller goes on")
    )"}});
    EXPECT_THAT(f.take_log(), ElementsAre("main: caller goes on"));
    EXPECT_THAT(errors, ElementsAre(ScriptError{"main", "inner", ScriptErrorKind::Runtime}));
}

TEST(TaskLibrary, SpawnDepthIsLimited) {
    HostFixture f;
    auto errors = f.load({{"main", R"(
        local depth = 0
        local function dive() depth += 1 task.spawn(dive) end
        dive()
        log(depth)
    )"}});
    // The first dive is a plain call and 64 spawned ones nest inside it, which makes 65. The next
    // task.spawn is refused inside the innermost dive, so the error ends that function alone and
    // the top level still logs.
    EXPECT_THAT(f.take_log(), ElementsAre("main: 65"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0].message, HasSubstr("task.spawn nested too deeply (64)"));
    // Each level takes back its count on the way out, the failed one included; a count left over
    // would lower the limit for later spawns.
    EXPECT_EQ(f.host.state->spawn_depth, 0u);
}

// The caller goes on after the spawned function's overrun up to its own next budget check: a
// native reading a text it hands over is one, so the log line is not written.
TEST(TaskLibrary, SpawnedOverrunAbortsTheCallerToo) {
    HostFixture f;
    auto errors = f.load({{"main", R"(
        task.spawn(function() while true do end end)
        log("checked before it is read")
        while true do end
    )"}});
    EXPECT_THAT(f.take_log(), IsEmpty());
    EXPECT_THAT(
        errors,
        ElementsAre(ScriptError{"main", "main:2: cpu budget exceeded", ScriptErrorKind::Timeout},
                    ScriptError{"main", "main:3: cpu budget exceeded", ScriptErrorKind::Timeout}));
}

TEST(TaskLibrary, ArgumentErrorsReachTheCaller) {
    HostFixture f;
    f.load({{"main", R"(
        log((pcall(task.spawn, 5)), (pcall(task.delay, "soon", print)), (pcall(task.every, 1)))
    )"}});
    EXPECT_THAT(f.take_log(), ElementsAre("main: false false false"));
}

TEST(TaskLibrary, NoRunningScript) {
    HostFixture f;
    lua_State* lua = luau::raw_state(*f.host.lua);
    // Calls the function straight through the Lua API, with no script of the host running. The
    // arguments are valid ones, so the missing script is what gets refused.
    luau::push_ref(lua, f.host.globals);
    lua_getfield(lua, -1, "task");
    lua_getfield(lua, -1, "delay");
    lua_pushnumber(lua, 1);
    lua_getglobal(lua, "print");
    EXPECT_NE(lua_pcall(lua, 2, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(lua, -1), "task functions need a running script");
    // The failed call took the function and its arguments off the stack and left its message, so
    // three values remain: the globals, the task table and the message.
    lua_pop(lua, 3);
}

}  // namespace
}  // namespace dravo::script
