#pragma once
// The CPU time the calling thread has used, for script time budgets, with the monotonic clock
// as the fallback where the thread clock cannot be read.

#include <chrono>
#include <thread>

namespace sys {

/// CPU time used by the calling thread so far (ns resolution where the system offers it); when
/// the thread clock fails, `monotonic_since_first_use` instead.
std::chrono::nanoseconds thread_cpu_time();

/// The calling thread's CPU time, read cheaply where readings come close together. Reading the
/// thread clock is a system call; within `window` of monotonic time after a real reading taken
/// on the same thread, `now` answers that reading plus the monotonic time since, which is never
/// less than the CPU time actually used (a thread cannot use more CPU time than passes) and at
/// most `window` more. Past the window, or on another thread, it reads the thread clock again.
/// Answers never go back: a real reading below an earlier answer gives that answer again.
/// While the thread runs, monotonic time and CPU time pass alike: an answer runs ahead only by
/// the time the thread sat descheduled since the real reading, which the window bounds. The
/// default window is half the shortest script budget (0.1 ms).
class BoundedCpuClock {
public:
    explicit BoundedCpuClock(std::chrono::nanoseconds window = std::chrono::microseconds(50))
        : window_(window) {}

    std::chrono::nanoseconds now();

private:
    std::chrono::nanoseconds window_;
    std::chrono::nanoseconds last_cpu_{0};
    std::chrono::nanoseconds last_answer_{0};
    std::chrono::steady_clock::time_point last_wall_{};
    std::thread::id thread_{};
};

/// Monotonic time since the first call of this function in the process (never below zero).
std::chrono::nanoseconds monotonic_since_first_use();

}  // namespace sys
