// Numeric loops whose bodies call only the library's math and bit32 functions run in spans of
// rounds charged ahead: a spent budget still stops them at the round where a check in every
// round would (the deterministic clock: one check a nanosecond), and where another chunk put a
// script's function in the library's place, that function's own checks stop the loop.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "lib/luau/runtime/state.h"

namespace {

using namespace std::chrono_literals;

TEST(SpanBudget, LoopsOfLibraryCallsEndAtTheBudget) {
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
            auto state = luau::State::create({.jit = jit, .check_time = 1ns});
            ASSERT_TRUE(state.has_value());
            ASSERT_TRUE((*state)->sandbox());
            ASSERT_TRUE((*state)->run(std::string("n = 0 ") + c.setup, "setup"));
            (*state)->set_deadline((*state)->cpu_time() + 5000ns);
            auto result = (*state)->run(
                "local m = 0 for i = 1, 1e9 do m = math.max(m, i) + math.noise(0) + bit32.band(i, 0) n = i end",
                "loop");
            (*state)->clear_deadline();
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
            auto rounds = (*state)->run("return n", "read");
            ASSERT_TRUE(rounds);
            double n = std::get<double>((*rounds)[0]);
            EXPECT_GE(n, c.fewest_rounds);
            EXPECT_LE(n, c.most_rounds);
        }
    }
}

}  // namespace
