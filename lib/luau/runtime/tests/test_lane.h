#pragma once
// The heap lane of a test thread's states: lane 3, taken the first time a test of the thread asks
// and held for the thread's life, so that those states lie alike in every run. Tests of the lanes
// themselves take lanes 0 to 2.

#include "lib/luau/runtime/heap_lane.h"

namespace luau::testing {

/// The calling thread's lane; null where another thread holds lane 3 already.
inline const HeapLane* test_lane() {
    thread_local base::Result<HeapLane> lane = HeapLane::take(3);
    return lane ? &*lane : nullptr;
}

}  // namespace luau::testing
