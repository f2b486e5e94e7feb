// Joins of texts charge the CPU budget by their bytes before they are made, in every form the
// front end writes them in: straight lines of long joins (no check of the script's own between
// them) are stopped with the budget's error, on the deterministic clock at the first join (a MiB
// is 1024 checks, the budget 1000) and on the thread's clock within a few of the 1000 lines.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "lib/luau/runtime/state.h"

namespace {

using namespace std::chrono_literals;
using luau::State;

std::unique_ptr<State> make_state(bool jit, std::chrono::nanoseconds check_time) {
    auto state = State::create({.jit = jit, .check_time = check_time});
    EXPECT_TRUE(state.has_value());
    return std::move(*state);
}

constexpr const char* k_setup =
    "y = string.rep('y', 2 ^ 20) short = string.rep('s', 1000) list = {y}\n"
    "shown = setmetatable({}, {__tostring = function() return y end})";

struct Lines {
    const char* source;  ///< one line, repeated
    bool charged;        ///< a MiB joined (else nothing long is joined)
};

const Lines k_lines[] = {
    // Locals and texts joined inline, with the helper for long ones.
    {"local s = y local x = s .. 'y'", true},
    {"local s, n = y, 'n' local x = n .. s .. n", true},
    {"local s = y s ..= '!'", true},
    {"local s = y local x = s .. s", true},
    // The helpers: other operands, numbers, long chains.
    {"local x = y .. 'y'", true},
    {"local x = y .. 1", true},
    {"local x = y .. 1 .. 2", true},
    {"local x = 'a' .. y .. 1 .. 2 .. 3 .. 4 .. 5 .. 6", true},
    {"local x = list[1] .. 'y'", true},
    {"list[1] ..= '' list[1] = y", true},
    // Interpolation joins its parts.
    {"local x = `{y}!`", true},
    {"local x = `{shown}!`", true},
    {"local x = '!' .. `{y}`", true},
    // A short join, and an interpolation of one part alone, join no MiB.
    {"local s = short local x = s .. 'y'", false},
    {"local x = short .. 1 .. 2", false},
    {"local x = `{y}`", false},
};

TEST(JoinCharge, StraightLinesOfLongJoinsAreStopped) {
    for (bool jit : {true, false}) {
        for (bool deterministic : {true, false}) {
            for (const Lines& line : k_lines) {
                // The thread's clock reads nothing of joins that are not charged.
                if (!deterministic && !line.charged) continue;
                SCOPED_TRACE(std::string(line.source) + (jit ? " (jit)" : " (no jit)") +
                             (deterministic ? " deterministic" : " thread clock"));
                auto state = make_state(jit, deterministic ? 1ns : 0ns);
                ASSERT_TRUE(state->sandbox());
                ASSERT_TRUE(state->run(k_setup, "setup"));
                std::string lines;
                for (int i = 0; i < (deterministic ? 3 : 1000); ++i)
                    lines += "do " + std::string(line.source) + " end\n";
                state->set_deadline(state->cpu_time() + (deterministic ? 1000ns : 5ms));
                auto result = state->run(lines, "lines");
                state->clear_deadline();
                if (line.charged) {
                    ASSERT_FALSE(result);
                    EXPECT_EQ(result.error().message, "cpu budget exceeded");
                } else {
                    EXPECT_TRUE(result) << result.error().message;
                }
            }
        }
    }
}

// A short loop of constants has no check of its own: its long joins are what stops it, also
// where the state is called again and again (a resume a tick), each with its budget.
TEST(JoinCharge, ShortLoopsOfLongJoinsEndAtEachBudget) {
    for (bool jit : {true, false}) {
        SCOPED_TRACE(jit);
        auto state = make_state(jit, 1ns);
        ASSERT_TRUE(state->sandbox());
        ASSERT_TRUE(state->run("s = string.rep('x', 4 * 2 ^ 20) joined = 0\n"
                               "function tick() for i = 1, 20 do local x = s .. 'y' joined += 1 end end",
                               "setup"));
        for (int tick = 0; tick < 3; ++tick) {
            state->set_deadline(state->cpu_time() + 5000ns);
            auto result = state->run("tick()", "tick");
            state->clear_deadline();
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().message, "cpu budget exceeded");
        }
        // 4 MiB is 4096 checks: each budget of 5000 passes one join and stops the second.
        auto joined = state->run("return joined", "read");
        ASSERT_TRUE(joined);
        EXPECT_EQ(std::get<double>((*joined)[0]), 3);
    }
}

}  // namespace
