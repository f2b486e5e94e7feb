#include "lib/sys/cpu_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace sys {
namespace {

TEST(CpuClock, CountsWorkButNotSleep) {
    const auto start = thread_cpu_time();
    volatile double sink = 0;
    for (int i = 0; i < 5'000'000; ++i) sink = sink + i * 0.5;
    const auto after_work = thread_cpu_time();
    EXPECT_GT(after_work, start);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Sleeping uses (almost) no CPU time.
    EXPECT_LT(thread_cpu_time() - after_work, std::chrono::milliseconds(40));
}

TEST(CpuClock, FallbackStartsAtFirstUseAndCountsSleep) {
    const auto first = monotonic_since_first_use();
    EXPECT_LT(first, std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(monotonic_since_first_use() - first, std::chrono::milliseconds(20));
}

// The bounded clock never answers less than the CPU time used, never goes back, stays within
// its window of the real clock, and reads the real clock again on another thread.
TEST(CpuClock, BoundedReadingsStayAboveTheRealClockAndNeverGoBack) {
    BoundedCpuClock clock(std::chrono::microseconds(20));
    std::chrono::nanoseconds previous{0};
    volatile double sink = 0;
    for (int round = 0; round < 20'000; ++round) {
        const auto before = thread_cpu_time();
        const auto answer = clock.now();
        const auto after = thread_cpu_time();
        EXPECT_GE(answer, before);
        EXPECT_GE(answer, previous);
        // The answer lies within the window (plus the reading's own cost) of the real clock,
        // unless the thread sat descheduled, which only makes real time run ahead of CPU time.
        EXPECT_LE(answer - after, std::chrono::microseconds(20) + (after - before));
        previous = answer;
        for (int i = 0; i < round % 50; ++i) sink = sink + i * 0.5;
    }
    // Work past the window shows in full.
    const auto start = clock.now();
    for (int i = 0; i < 5'000'000; ++i) sink = sink + i * 0.5;
    const auto real = thread_cpu_time();
    EXPECT_GE(clock.now(), real);
    EXPECT_GT(clock.now(), start);

    std::chrono::nanoseconds other{0}, other_real{0};
    std::thread([&] {
        other_real = thread_cpu_time();
        other = clock.now();
    }).join();
    EXPECT_GE(other, other_real);
    EXPECT_LT(other, start);  // a fresh thread has used far less CPU time than this one
}

}  // namespace
}  // namespace sys
