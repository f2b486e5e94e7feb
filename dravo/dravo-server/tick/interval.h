#pragma once
// A periodic deadline whose first tick is due at once and which skips missed ticks: after a
// late tick the next one falls on the next multiple of the period from the start, with no burst
// of catch-up ticks.

#include <chrono>
#include <cstdint>

namespace dravo::server {

/// The periodic deadline of the tick and reload timers.
class TickInterval {
  public:
    using Clock = std::chrono::steady_clock;

    TickInterval(Clock::duration period, Clock::time_point start)
        : period_(period), start_(start), next_(start) {}

    /// A tick rate's interval: 1/rate seconds rounded to the nearest nanosecond.
    static TickInterval for_rate(std::uint32_t ticks_per_second, Clock::time_point start);

    /// True when a tick is due at `now`.
    bool due(Clock::time_point now) const { return now >= next_; }

    /// Takes the due tick; the next one is the first multiple of the period after `now`.
    void consume(Clock::time_point now);

    /// When the next tick is due.
    Clock::time_point deadline() const { return next_; }

    Clock::duration period() const { return period_; }

  private:
    Clock::duration period_;
    Clock::time_point start_;
    Clock::time_point next_;
};

}  // namespace dravo::server
