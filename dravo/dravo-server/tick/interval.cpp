/*
 * Turns a tick rate into a period and moves the deadline along a grid fixed at the start time.
 */
#include "dravo/dravo-server/tick/interval.h"

#include <cmath>

namespace dravo::server {

TickInterval TickInterval::for_rate(std::uint32_t ticks_per_second, Clock::time_point start) {
    // A rate of 0 counts as one tick per second, which avoids dividing by zero.
    const double rate = ticks_per_second == 0 ? 1.0 : ticks_per_second;
    const auto ns = std::chrono::nanoseconds(std::llround(1e9 / rate));
    return TickInterval(std::chrono::duration_cast<Clock::duration>(ns), start);
}

void TickInterval::consume(Clock::time_point now) {
    next_ += period_;
    if (next_ > now) return;
    // With a 10 ms period from 0 and now at 37 ms, 37 / 10 + 1 is 4, so the next tick is due at 40
    // ms.
    const auto periods = (now - start_) / period_ + 1;
    next_ = start_ + periods * period_;
}

}  // namespace dravo::server
