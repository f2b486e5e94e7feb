#pragma once
// The CPU time the calling thread has used, for script time budgets, with the monotonic clock
// as the fallback where the thread clock cannot be read.

#include <chrono>

namespace sys {

/// CPU time used by the calling thread so far (ns resolution where the system offers it); when
/// the thread clock fails, `monotonic_since_first_use` instead.
std::chrono::nanoseconds thread_cpu_time();

/// Monotonic time since the first call of this function in the process (never below zero).
std::chrono::nanoseconds monotonic_since_first_use();

}  // namespace sys
