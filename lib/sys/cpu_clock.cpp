#include "lib/sys/cpu_clock.h"

#include <time.h>

#include <algorithm>

namespace sys {

std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return monotonic_since_first_use();
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds monotonic_since_first_use() {
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed),
                    std::chrono::nanoseconds{0});
}

}  // namespace sys
