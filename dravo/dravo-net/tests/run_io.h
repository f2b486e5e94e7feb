#pragma once
// Runs an io_context on the test's thread in small slices until a condition holds, for tests
// whose server and client share one runtime.

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <future>

namespace dravo::net::testing {

/// Runs `io` until `done()` holds or 20 s passed; a failure when it never held.
template <class F>
void run_io_until(boost::asio::io_context& io, F done) {
    using namespace std::chrono_literals;
    io.restart();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < deadline) io.run_for(5ms);
    ASSERT_TRUE(done()) << "timed out";
}

/// Runs `io` until `future` is ready (at most 20 s), then takes its value.
template <class T>
T run_io_for_result(boost::asio::io_context& io, std::future<T>& future) {
    using namespace std::chrono_literals;
    run_io_until(io, [&] { return future.wait_for(0s) == std::future_status::ready; });
    return future.get();
}

}  // namespace dravo::net::testing
