// Native work charged by its estimated time (`charge(lua, Work::nanoseconds(n))`): the charge is
// a budget check of its own, so code that makes no check between its native calls (straight
// lines, a short loop of constants) is stopped inside the call that spends past the deadline,
// before that call's work; on the deterministic clock the estimate is the time the work counts for.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"

namespace {

using namespace std::chrono_literals;
using luau::State;

std::unique_ptr<State> make_state(std::chrono::nanoseconds check_time) {
    auto state = State::create({.check_time = check_time});
    EXPECT_TRUE(state.has_value());
    return std::move(*state);
}

double global_number(State& state, const char* name) {
    auto got = state.run(std::string("return ") + name, "read");
    EXPECT_TRUE(got) << got.error().message;
    if (!got || got->empty() || !std::holds_alternative<double>((*got)[0])) return -1;
    return std::get<double>((*got)[0]);
}

// `work(ns)` spends that much native work, then counts itself done in the global `done`.
void add_working_native(State& state) {
    lua_State* lua = luau::raw_state(state);
    luau::push_function(lua, [](lua_State* l) {
        luau::charge(l, luau::Work::nanoseconds(static_cast<std::uint64_t>(lua_tonumber(l, 1))));
        lua_getglobal(l, "done");
        lua_pushnumber(l, lua_tonumber(l, -1) + 1);
        lua_setglobal(l, "done");
        return 0;
    });
    lua_setglobal(lua, "work");
}

TEST(NativeCharge, SpentWorkStopsCodeThatChecksNoMore) {
    struct Case {
        const char* source;
        double done;  ///< calls finished when a deterministic budget of 100 us ends
    };
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "work(30000) ";
    const Case cases[] = {
        // 30 us a call: the fourth spends past 100 us, before its work.
        {lines.c_str(), 3},
        {"for i = 1, 20 do work(30000) end", 3},
        // Short work adds up across calls: 10 ns each and 10 ns of the loop's own check a round.
        {"for i = 1, 2e4 do work(10) end", 4999},
        // A caught spend stays spent: every later one raises again at once.
        {"for i = 1, 20 do pcall(work, 30000) end", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto state = make_state(10ns);
        add_working_native(*state);
        ASSERT_TRUE(state->run("done = 0", "setup"));
        state->set_deadline(state->cpu_time() + 100us);
        auto result = state->run(c.source, "spent");
        EXPECT_TRUE(state->budget_expired());
        if (!result) {
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
        }
        state->clear_deadline();
        EXPECT_EQ(global_number(*state, "done"), c.done);
    }
}

// Without a deadline the work is counted and nothing raises.
TEST(NativeCharge, WithoutADeadlineWorkIsCountedOnly) {
    auto state = make_state(10ns);
    add_working_native(*state);
    ASSERT_TRUE(state->run("done = 0", "setup"));
    const auto before = state->cpu_time();
    ASSERT_TRUE(state->run("for i = 1, 20 do work(1e6) end", "free"));
    EXPECT_EQ(global_number(*state, "done"), 20);
    EXPECT_GE(state->cpu_time() - before, 20ms);
}

// Freezing a table copies all of its slots (and its metatable's) into the read-only window's
// contents: the copy is charged by those slots before it is made, so a script's freeze of a
// large table is stopped there, before the table changes.
TEST(NativeCharge, AFreezeIsChargedByTheSlotsItCopies) {
    struct Case {
        const char* setup;
        bool stopped;  ///< by a deterministic budget of 2000 checks (2^20 slots are 8192)
    };
    const Case cases[] = {
        {"t = table.create(2 ^ 20, 1)", true},
        {"t = {} for i = 1, 2 ^ 19 do t['k' .. i] = i end", true},
        {"t = setmetatable({}, table.create(2 ^ 20, 1))", true},
        {"t = table.create(2 ^ 10, 1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        auto state = make_state(1ns);
        ASSERT_TRUE(state->run(c.setup, "setup"));
        state->set_deadline(state->cpu_time() + 2000ns);
        auto result = state->run("table.freeze(t)", "freeze");
        state->clear_deadline();
        EXPECT_EQ(!result, c.stopped);
        if (!result) {
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
        }
        // A stopped freeze leaves the table as it was.
        ASSERT_TRUE(state->run("frozen = table.isfrozen(t) and 1 or 0", "read"));
        EXPECT_EQ(global_number(*state, "frozen"), c.stopped ? 0 : 1);
    }
}

}  // namespace
