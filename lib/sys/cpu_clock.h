#pragma once
// The CPU time the calling thread has used, for script time budgets.

#include <chrono>

namespace sys {

/// CPU time used by the calling thread so far (ns resolution where the system offers it).
std::chrono::nanoseconds thread_cpu_time();

}  // namespace sys
