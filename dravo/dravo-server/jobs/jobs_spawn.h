#pragma once
// Starting a background job on the server runtime, and awaiting one against a deadline (see
// jobs.h).

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>

#include "dravo/dravo-server/jobs/jobs.h"

namespace dravo::server {

/// Runs `task` on `where` (an I/O context or executor) and sends its one result; a room that
/// stopped listening drops it.
template <class T, class Where>
JobResult<T> spawn_job(Where&& where, boost::asio::awaitable<T> task) {
    auto [sender, receiver] = JobResult<T>::make(1);
    boost::asio::co_spawn(
        where,
        [](boost::asio::awaitable<T> work,
           net::QueueSender<T> out) -> boost::asio::awaitable<void> {
            out.offer(co_await std::move(work));
        }(std::move(task), std::move(sender)),
        boost::asio::detached);
    return std::move(receiver);
}

/// The job's result, waiting for it until `deadline` without blocking the runtime; none when
/// the job vanished or the deadline came first (then `late` is set).
template <class T>
boost::asio::awaitable<std::optional<T>> await_job(JobResult<T>& job,
                                                   std::chrono::steady_clock::time_point deadline,
                                                   bool& late) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
    for (;;) {
        std::optional<T> out;
        const JobState state = poll_job(job, out);
        if (state == JobState::Done) co_return out;
        if (state == JobState::Vanished) co_return std::nullopt;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            late = true;
            co_return std::nullopt;
        }
        timer.expires_at(std::min(deadline, now + std::chrono::milliseconds(10)));
        boost::system::error_code ignored;
        co_await timer.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ignored));
    }
}

}  // namespace dravo::server
