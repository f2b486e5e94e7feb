// Numeric loops whose long bodies call only the library's math and bit32 functions run in
// spans of rounds charged ahead: they give the plain loop's values, a spent budget still stops
// them at the round where a check in every round would (the deterministic clock: one check a
// nanosecond), and where another chunk put a script's function in the library's place, that
// function's own checks stop the loop.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "lib/luau/runtime/state.h"

namespace {

using namespace std::chrono_literals;

// A loop of `rounds` rounds whose body is 24 statements of library calls, the first given.
std::string long_loop(const std::string& rounds, const std::string& first) {
    std::string body = first;
    for (int i = 1; i < 24; ++i) body += " m = math.max(m, i) + bit32.band(i, 0)";
    return "local m = 0 for i = 1, " + rounds + " do " + body + " n = i end";
}

std::unique_ptr<luau::State> make_state(bool jit, std::chrono::nanoseconds check_time) {
    auto state = luau::State::create({.jit = jit, .check_time = check_time});
    EXPECT_TRUE(state.has_value());
    EXPECT_TRUE((*state)->sandbox());
    return std::move(*state);
}

TEST(SpanBudget, LongLoopsOfLibraryCallsGiveThePlainLoopsValues) {
    for (bool jit : {true, false}) {
        SCOPED_TRACE(jit);
        auto state = make_state(jit, 0ns);
        auto result = state->run(
            "n = 0 local s = 0 " +
                long_loop("5000", "s += math.floor(i / 2) if math.abs(i - 4000) < 1 then break end") +
                " return s, n",
            "loop");
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(std::get<double>((*result)[0]), 4000000);
        EXPECT_EQ(std::get<double>((*result)[1]), 3999);
    }
}

TEST(SpanBudget, LongLoopsOfLibraryCallsEndAtTheBudget) {
    struct Case {
        const char* setup;
        double fewest_rounds, most_rounds;
    };
    const Case cases[] = {
        {"", 4900, 5100},
        // The replacement loops 100 rounds a call: the budget ends within a few calls.
        {"math = { noise = function(x) for _ = 1, 100 do end return x end }", 20, 80},
    };
    for (bool jit : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.setup) + (jit ? " (jit)" : " (no jit)"));
            auto state = make_state(jit, 1ns);
            ASSERT_TRUE(state->run(std::string("n = 0 ") + c.setup, "setup"));
            state->set_deadline(state->cpu_time() + 5000ns);
            auto result = state->run(long_loop("1e9", "m = math.noise(0)"), "loop");
            state->clear_deadline();
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
            auto rounds = state->run("return n", "read");
            ASSERT_TRUE(rounds);
            double n = std::get<double>((*rounds)[0]);
            EXPECT_GE(n, c.fewest_rounds);
            EXPECT_LE(n, c.most_rounds);
        }
    }
}

}  // namespace
