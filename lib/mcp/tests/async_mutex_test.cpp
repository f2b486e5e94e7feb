#include "lib/mcp/async_mutex.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <string>

namespace mcp {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

asio::awaitable<void> sleep_for(std::chrono::milliseconds time) {
    asio::steady_timer timer(co_await asio::this_coro::executor, time);
    co_await timer.async_wait(asio::use_awaitable);
}

TEST(AsyncMutex, FirstComeFirstServedAndOneAtATime) {
    asio::io_context io;
    AsyncMutex mutex;
    std::string order;
    for (const char name : std::string("abcd")) {
        asio::co_spawn(io, [&, name]() -> asio::awaitable<void> {
            auto guard = co_await mutex.lock();
            order += name;
            order += '+';
            co_await sleep_for(5ms);
            order += '-';
        }, asio::detached);
    }
    io.run();
    EXPECT_EQ(order, "a+-b+-c+-d+-");
    EXPECT_FALSE(mutex.locked());
}

TEST(AsyncMutex, ACancelledWaiterLeavesTheQueueAndAFailedHolderReleases) {
    using namespace asio::experimental::awaitable_operators;
    asio::io_context io;
    AsyncMutex mutex;
    std::string order;
    // The holder keeps the lock until the impatient waiter has given up, however slowly the
    // machine runs: the coroutines start in the order they are spawned, so both waiters are
    // queued behind the holder before any timer can fire.
    asio::steady_timer gate(io, asio::steady_timer::time_point::max());
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
        auto guard = co_await mutex.lock();
        boost::system::error_code opened;
        co_await gate.async_wait(asio::redirect_error(asio::use_awaitable, opened));
        order += "first;";
        throw std::runtime_error("the holder fails");
    }, [](std::exception_ptr) {});
    // This waiter gives up after 5 ms: its place goes, the third one is next.
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
        auto lost = co_await (mutex.lock() || sleep_for(5ms));
        if (lost.index() == 0) order += "impatient;";
        gate.cancel();
    }, asio::detached);
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
        auto guard = co_await mutex.lock();
        order += "third;";
    }, asio::detached);
    io.run();
    EXPECT_EQ(order, "first;third;");
    EXPECT_FALSE(mutex.locked());
}

}  // namespace
}  // namespace mcp
