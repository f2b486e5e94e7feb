/*
 * Hands one lock from task to task by waking timers, never blocking the thread. A task that finds
 * the lock taken queues a waiter and sleeps on its timer; a dying or reassigned guard calls
 * `release`, which grants the front waiter and cancels that timer. Guards and waiters share the
 * state by pointer, so it outlives the mutex object if need be.
 */
#include "lib/mcp/async_mutex.h"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace mcp {

namespace asio = boost::asio;

// `held` stays true during a handover: with A holding and B queued, a task C that asks before B
// resumes still finds the lock taken and queues.
void AsyncMutex::State::release() {
    if (waiters.empty()) {
        held = false;
        return;
    }
    auto next = std::move(waiters.front());
    waiters.pop_front();
    next->granted = true;
    next->wake.cancel();
}

AsyncMutex::Guard& AsyncMutex::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        if (state_) state_->release();
        state_ = std::move(other.state_);
    }
    return *this;
}

AsyncMutex::Guard::~Guard() {
    if (state_) state_->release();
}

AsyncMutex::AsyncMutex() : state_(std::make_shared<State>()) {}

bool AsyncMutex::locked() const { return state_->held; }

namespace {

// Keeps a waiter's place; when its task goes before the lock is handed over it leaves the
// queue, and when it goes after, it passes the lock on.
struct Place {
    std::shared_ptr<AsyncMutex::State> state;
    std::shared_ptr<AsyncMutex::State::Waiter> waiter;
    bool taken = false;
    ~Place() {
        if (taken) return;
        if (waiter->granted) {
            state->release();
            return;
        }
        auto& queue = state->waiters;
        queue.erase(std::remove(queue.begin(), queue.end(), waiter), queue.end());
    }
};

}  // namespace

asio::awaitable<AsyncMutex::Guard> AsyncMutex::lock() {
    auto state = state_;
    if (!state->held) {
        state->held = true;
        co_return Guard(std::move(state));
    }
    auto executor = co_await asio::this_coro::executor;
    Place place{state, std::make_shared<State::Waiter>(executor)};
    // The timer never runs out by itself, so a wake-up means a grant or a cancellation; `granted`
    // tells which.
    place.waiter->wake.expires_at(asio::steady_timer::time_point::max());
    state->waiters.push_back(place.waiter);
    while (!place.waiter->granted) {
        co_await place.waiter->wake.async_wait(asio::as_tuple(asio::use_awaitable));
        const auto cancelled = (co_await asio::this_coro::cancellation_state).cancelled();
        if (!place.waiter->granted && cancelled != asio::cancellation_type::none) {
            throw boost::system::system_error(asio::error::operation_aborted);
        }
    }
    place.taken = true;
    co_return Guard(std::move(state));
}

}  // namespace mcp
