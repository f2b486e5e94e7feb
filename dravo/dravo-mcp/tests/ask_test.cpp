/*
 * Sends console asks through a real queue to a thread playing the room, and checks the outcome
 * when the room answers, drops the ask, sits on it, or is gone.
 */
#include "dravo/dravo-mcp/ask.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <thread>

namespace dravo::mcp_tools {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Each call runs its own io_context to the end, so the future is ready by the time get() is
// called.
Asked<server::ConsoleSince> console_of(ToolServer& tools) {
    asio::io_context io;
    auto future = asio::co_spawn(io, ask_console(tools, 3), asio::use_future);
    io.run();
    return future.get();
}

TEST(RoundTrip, AnswersDropsSilenceAndAGoneRoom) {
    auto [sender, receiver] = net::QueueReceiver<StudioAsk>::make(16);
    ToolServer tools;
    tools.asks = std::move(sender);
    tools.answer_limit = 300ms;
    // A room on another thread that answers the first ask, drops the second, keeps the third.
    std::optional<StudioAsk> kept;
    // The second ask is destroyed at the end of its turn, unanswered. The third moves into `kept`,
    // which leaves its answer slot open, so only the time limit can end that wait.
    std::thread room([&] {
        for (int n = 0; n < 3; ++n) {
            auto ask = receiver.take_for(5s);
            ASSERT_TRUE(ask);
            auto& console = std::get<StudioAsk::Console>(ask->kind);
            if (n == 0) {
                EXPECT_EQ(console.since, 3u);
                console.answer.offer(server::ConsoleSince{{"a line"}, 4});
            }
            if (n == 2) kept = std::move(ask);
        }
    });
    const auto answered = console_of(tools);
    ASSERT_TRUE(answered) << answered.error();
    EXPECT_EQ(answered->next, 4u);
    EXPECT_EQ(console_of(tools).error(), server_silent);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(console_of(tools).error(), server_silent);
    // Shows that the held ask waited out the full limit.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    // The thread uses both `kept` and the receiver, so it must finish before either is touched
    // here.
    room.join();
    kept.reset();
    { auto gone = std::move(receiver); }
    // With the receiver destroyed the ask can't be delivered, which reads differently from
    // silence.
    EXPECT_EQ(console_of(tools).error(), server_stopped);
}

}  // namespace
}  // namespace dravo::mcp_tools
