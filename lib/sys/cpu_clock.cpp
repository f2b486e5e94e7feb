/*
 * Answers from the last real thread-clock reading plus the steady time since, until the window
 * closes, and falls back to steady time alone when that clock fails.
 */
#include "lib/sys/cpu_clock.h"

#include <time.h>

#include <algorithm>

namespace sys {

std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return monotonic_since_first_use();
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds BoundedCpuClock::now() {
    const auto wall = std::chrono::steady_clock::now();
    const std::thread::id thread = std::this_thread::get_id();
    // A default-made id matches no running thread, so the first call goes on to read the thread
    // clock.
    if (thread == thread_ && wall >= last_wall_ && wall - last_wall_ < window_) {
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(wall - last_wall_);
        last_answer_ = std::max(last_answer_, last_cpu_ + since);
        return last_answer_;
    }
    last_cpu_ = thread_cpu_time();
    last_wall_ = wall;
    // Another thread's total is unrelated, so the floor restarts from this reading; the test must
    // come before `thread_` is overwritten.
    if (thread != thread_) last_answer_ = last_cpu_;
    thread_ = thread;
    last_answer_ = std::max(last_answer_, last_cpu_);
    return last_answer_;
}

std::chrono::nanoseconds monotonic_since_first_use() {
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed),
                    std::chrono::nanoseconds{0});
}

}  // namespace sys
