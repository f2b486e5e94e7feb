#pragma once
// A count of the process's heap allocations, for benchmarks that report how many a call or a tick
// makes. A benchmark executable that includes this header also compiles
// `bench/counted_allocations.cpp`, whose `operator new` counts every allocation of the process.

#include <cstdint>

namespace bench {

/// The heap allocations made so far by the process (every `operator new`).
std::uint64_t allocations_so_far();

}  // namespace bench
