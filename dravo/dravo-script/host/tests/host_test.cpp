// The host's settings, sandbox, log, side check, world-random math.random and the world scope.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dravo/dravo-script/tests/host_fixture.h"

namespace dravo::script {
namespace {

using ::testing::ElementsAre;
using testing::HostFixture;

// Each row pairs the settings with the values the host must end up with. A NaN budget becomes 5
// ms, 0.05 ms is raised to 0.1 ms and 5000 ms is cut to one second. Memory has a floor of
// 1,048,576 bytes, and one byte above it is kept as given.
TEST(ScriptHostConfig, BudgetAndMemoryAreClamped) {
    struct Case {
        float budget_ms;
        std::uint64_t memory;
        std::int64_t budget_ns;
        std::uint64_t limit;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0, 5'000'000, 1'048'576},
        {0.05f, 1'048'576, 100'000, 1'048'576},
        {5000.0f, 1'048'577, 1'000'000'000, 1'048'577},
        {5.0f, 67'108'864, 5'000'000, 67'108'864},
    };
    for (const Case& c : cases) {
        // The config takes memory first and the budget second, the reverse of the row's order.
        auto host = create_script_host({c.memory, c.budget_ms, true}, false);
        ASSERT_TRUE(host) << host.error().to_string();
        EXPECT_EQ(host->cpu_budget.count(), c.budget_ns) << c.budget_ms;
        EXPECT_EQ(host->lua->memory_limit(), c.limit) << c.memory;
    }
}

// Refused operations run under `pcall`, so each one logs false and its message while the load
// itself stays free of errors.
TEST(ScriptSandbox, RemovedAndReducedGlobals) {
    HostFixture f;
    auto errors = f.load({{"main", R"(
        log(load, loadstring, loadfile, dofile, io, debug, getfenv, setfenv, math.randomseed)
        local keys = {}
        for k in pairs(os) do table.insert(keys, k) end
        log(table.concat(keys, ","), type(os.clock()))
        log(pcall(function() math.pi = 3 end))
        log(pcall(function() World.system = nil end))
        log(pcall(function() task.wait = nil end))
        log(collectgarbage("count") > 0)
        log(pcall(collectgarbage))
        log(pcall(collectgarbage, "collect"))
        log(pcall(collectgarbage, 7))
    )"}});
    EXPECT_THAT(errors, ElementsAre());
    auto log = f.take_log();
    // Later checks index the log by position: one line for the removed names, one for `os`, three
    // for the writes and four for `collectgarbage`.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[0], "main: nil nil nil nil nil nil nil nil nil");
    // The joined keys are just "clock", so nothing else is left in `os`.
    EXPECT_EQ(log[1], "main: clock number");
    // Covers a built-in library as well as the host's own `World` and `task` tables.
    for (int i = 2; i <= 4; ++i) EXPECT_THAT(log[i], ::testing::HasSubstr("readonly")) << i;
    EXPECT_EQ(log[5], "main: true");
    for (int i = 6; i <= 8; ++i) {
        EXPECT_EQ(log[i], "main: false collectgarbage: only \"count\" is available") << i;
    }
}

// Script b loads after a has set the global and still reads nil; its `_G` shows no metatable
// either.
TEST(ScriptSandbox, ScriptGlobalsStayInTheirOwnEnvironment) {
    HostFixture f;
    auto errors = f.load({{"a", "shared_name = 1 log(shared_name)"},
                          {"b", "log(shared_name, getmetatable(_G) == nil)"}});
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_THAT(f.take_log(), ElementsAre("a: 1", "b: nil true"));
}

TEST(ScriptLog, TextsOfEveryKind) {
    HostFixture f;
    auto errors = f.load({{"main", R"(
        log()
        log(1, nil, true, 0.5)
        log(1e21, -0.25, math.huge, -math.huge, 0/0, "text")
        log(setmetatable({}, {__tostring = function() return "custom" end}))
        log(pcall(log, "\255"))
    )"}});
    EXPECT_THAT(errors, ElementsAre());
    auto log = f.take_log();
    // Five lines for six uses of `log`: the inner call with the invalid byte raises and writes
    // nothing, and the outer one logs that failure.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "main: ");
    EXPECT_EQ(log[1], "main: 1 nil true 0.5");
    EXPECT_EQ(log[2], "main: 1000000000000000000000 -0.25 inf -inf NaN text");
    EXPECT_EQ(log[3], "main: custom");
    EXPECT_EQ(log[4], "main: false log: argument is not valid UTF-8");
}

// Equal flags pass and differing ones give the text. The function's name is only quoted in it and
// does not decide the side.
TEST(ScriptHost, SideCheck) {
    EXPECT_EQ(require_side(false, true, "Hud.text"), "Hud.text is only available on the client");
    EXPECT_EQ(require_side(true, false, "Ui.open"), "Ui.open is only available on the server");
    EXPECT_EQ(require_side(true, true, "Hud.text"), std::nullopt);
    EXPECT_EQ(require_side(false, false, "Ui.open"), std::nullopt);
}

TEST(MathRandom, BoundsAndRefusals) {
    HostFixture f;
    auto errors = f.load({{"main", R"(
        local function all(m, n, low, high, whole)
            for _ = 1, 200 do
                local v = math.random(m, n)
                if v < low or v > high or (whole and v ~= math.floor(v)) then return false end
            end
            return true
        end
        log(all(nil, nil, 0, 0.9999999999), all(6, nil, 1, 6, true), all(2.9, nil, 1, 2, true))
        log(all(-3, 3, -3, 3, true), all(nil, nil, 0, 1))
        log(pcall(math.random, 5, 4))
        log(pcall(math.random, 0))
        log(pcall(math.random, nil, 3))
        log((pcall(math.random, "x")))
    )"}});
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_THAT(f.take_log(), ElementsAre("main: true true true", "main: true true",
                                          "main: false math.random: interval is empty",
                                          "main: false math.random: interval is empty",
                                          "main: false math.random: missing m", "main: false"));
}

TEST(MathRandom, SameSeedSameSequenceAndNoWorldOutsideTheScope) {
    const char* source = "for _ = 1, 5 do log(math.random(1000000)) end";
    HostFixture a;
    HostFixture b;
    a.load({{"main", source}});
    b.load({{"main", source}});
    auto first = a.take_log();
    // Without the count, two empty logs would compare equal and the test would prove nothing.
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first, b.take_log());

    // Outside the world scope the call refuses.
    lua_State* lua = luau::raw_state(*a.host.lua);
    // The function is called directly on the raw state, because loading a script through the
    // fixture can draw numbers and so has a world lent.
    luau::push_ref(lua, a.host.globals);
    lua_getfield(lua, -1, "math");
    lua_getfield(lua, -1, "random");
    EXPECT_NE(lua_pcall(lua, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(lua, -1), "the world is only available while the host runs");
    // The globals, the `math` table and the error message that took the function's place.
    lua_pop(lua, 3);
}

// Checked before, during and after the scope, so that a pointer left behind shows up. `seen`
// starts false, so a callback that never ran fails too.
TEST(ScriptHost, WorldIsLentOnlyInsideTheScope) {
    HostFixture f;
    EXPECT_EQ(lent_world(luau::raw_state(*f.host.lua)), nullptr);
    bool seen = false;
    with_world_scope(f.host, f.world, [&](ScriptHost& h) {
        seen = lent_world(luau::raw_state(*h.lua)) == &f.world;
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(lent_world(luau::raw_state(*f.host.lua)), nullptr);
    EXPECT_THAT(f.take_errors(), ElementsAre());
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

// Fills a host's heap with 1 MiB lists until its limit stops it; the lists made.
int fill_to_limit(HostFixture& f) {
    // The `pcall` catches the memory error, so the script goes on to log its count. The spawned
    // task then keeps `lists` reachable, which holds the heap full after the load until the host
    // is destroyed.
    auto errors = f.load({{"fill",
                           "local lists = {}\n"
                           "pcall(function() while true do lists[#lists + 1] = table.create(131072) "
                           "end end)\n"
                           "log(#lists)\n"
                           "task.spawn(function() while true do task.wait(1) local n = #lists end "
                           "end)\n"}});
    EXPECT_TRUE(errors.empty());
    auto lines = f.take_log();
    // Takes the number after the last space, so "fill: 60" gives 60. No log line gives 0, which
    // fails the callers' minimum.
    return lines.empty() ? 0 : std::stoi(lines.back().substr(lines.back().rfind(' ') + 1));
}

}  // namespace

// A host made while another one of the same lane holds its whole limit (a rebuild of the game
// beside the running one) gets its whole limit too, also once the other one is gone, and so does
// the next one after it.
TEST(ScriptHost, ANewHostBesideAFullOneGetsItsWholeLimit) {
    ScriptHostConfig config = testing::deterministic_config();
    // A long budget, so that the memory limit and not the clock ends the filling loop.
    config.cpu_budget_ms = 1000;
    auto old = std::make_unique<HostFixture>(config);
    EXPECT_GE(fill_to_limit(*old), 56);
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        auto next = std::make_unique<HostFixture>(config);
        // Measured while the full host still exists: the new one must not start out charged with
        // its neighbour's memory.
        EXPECT_LT(next->host.lua->memory_used(), 4u << 20) << "rebuild " << rebuild;
        // The order matters: the new host is made beside the full one but filled only after that
        // one is gone.
        old.reset();
        EXPECT_GE(fill_to_limit(*next), 56) << "rebuild " << rebuild;
        // The host just filled becomes the full neighbour of the next round, so all three rebuilds
        // start under the same pressure.
        old = std::move(next);
    }
}

}  // namespace dravo::script
