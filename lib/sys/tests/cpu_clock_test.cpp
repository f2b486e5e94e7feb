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

}  // namespace
}  // namespace sys
