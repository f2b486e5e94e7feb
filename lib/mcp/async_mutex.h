#pragma once
// A first-come asynchronous lock for tasks of one single-threaded runtime: waiters get the lock
// in the order they asked; a waiter whose task is cancelled or destroyed leaves the queue, and a
// holder's guard releases the lock whenever it goes, however its task ends.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <memory>

namespace mcp {

class AsyncMutex {
  public:
    struct State;

    /// Held while it lives; moving hands the hold on.
    class Guard {
      public:
        Guard() = default;
        explicit Guard(std::shared_ptr<State> state) : state_(std::move(state)) {}
        Guard(Guard&&) noexcept = default;
        Guard& operator=(Guard&& other) noexcept;
        ~Guard();

      private:
        std::shared_ptr<State> state_;
    };

    AsyncMutex();

    /// Waits for the lock (first come, first served). Copies of the mutex share one lock.
    boost::asio::awaitable<Guard> lock();

    /// True while some guard holds the lock.
    bool locked() const;

  private:
    std::shared_ptr<State> state_;
};

struct AsyncMutex::State {
    struct Waiter {
        explicit Waiter(boost::asio::any_io_executor executor) : wake(std::move(executor)) {}
        boost::asio::steady_timer wake;
        bool granted = false;
    };
    bool held = false;
    std::deque<std::shared_ptr<Waiter>> waiters;

    /// Hands the lock to the first waiter, or frees it.
    void release();
};

}  // namespace mcp
