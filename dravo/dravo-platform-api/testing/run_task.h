#pragma once
// Runs one awaitable to its end on a fresh single-threaded I/O context, for tests.

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

namespace dravo::platform_api::testing {

/// The result of `task`, run on a context of its own on the calling thread.
template <class T>
T run_task(boost::asio::awaitable<T> task) {
    boost::asio::io_context io;
    auto future = boost::asio::co_spawn(io, std::move(task), boost::asio::use_future);
    io.run();
    return future.get();
}

}  // namespace dravo::platform_api::testing
