// Queue keys, seconds to ticks and handler records.

#include "dravo/dravo-script/host/script_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dravo::script {
namespace {

constexpr std::uint64_t k_max = std::numeric_limits<std::uint64_t>::max();

// Zero, negative and NaN waits all become one tick, so a wait is never due in the tick that asked
// for it. A part of a tick counts as a whole one: 0.05 s at 30 Hz is 1.5 ticks and gives 2.
TEST(SecondsToTicks, RoundsUpAndSaturates) {
    struct Case {
        double seconds;
        std::uint32_t hz;
        std::uint64_t ticks;
    } cases[] = {
        {0, 30, 1},        {-5, 30, 1},       {std::nan(""), 30, 1},
        {0.01, 30, 1},     {0.1, 30, 3},      {0.05, 30, 2},
        {1, 30, 30},       {0.5, 30, 15},     {HUGE_VAL, 30, k_max},
        {1e30, 60, k_max}, {2.0 / 30, 30, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(seconds_to_ticks(c.seconds, c.hz), c.ticks) << c.seconds;
    // Plain unsigned addition would wrap here to 3, a tick long past; the sum stops at the maximum
    // instead.
    EXPECT_EQ(saturating_add(k_max - 1, 5), k_max);
    EXPECT_EQ(saturating_add(3, 4), 7u);
}

TEST(TaskQueue, SequenceNumbersNeverRepeat) {
    TaskQueue queue;
    schedule_at(queue, 5, 0, CallAction{});
    schedule_at(queue, 5, 1, CallAction{});
    // Clearing drops the entries but not next_sequence, so the third task gets 2 although the
    // queue is empty. The key is the tick, then the sequence number.
    queue.entries.clear();
    schedule_at(queue, 5, 2, CallAction{});
    ASSERT_EQ(queue.entries.size(), 1u);
    EXPECT_EQ(queue.entries.begin()->first, (std::pair<std::uint64_t, std::uint64_t>{5, 2}));
    EXPECT_EQ(queue.next_sequence, 3u);
}

TEST(EventHandlers, NeedARunningScriptAndKeepTheirOrder) {
    ScriptState state;
    // The refused call stores nothing: three calls leave two records.
    EXPECT_EQ(add_event_handler(state, "chat", "Message", {}),
              "event handlers need a running script");
    state.current_script = 2;
    EXPECT_EQ(add_event_handler(state, "chat", "Message", {}), std::nullopt);
    EXPECT_EQ(add_event_handler(state, "players", "Joined", {}), std::nullopt);
    ASSERT_EQ(state.block_handlers.size(), 2u);
    EXPECT_EQ(state.block_handlers[0].source, "chat");
    EXPECT_EQ(state.block_handlers[1].event, "Joined");
    EXPECT_EQ(state.block_handlers[1].script, 2u);
}

}  // namespace
}  // namespace dravo::script
