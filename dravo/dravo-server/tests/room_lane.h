#pragma once
// The heap lane of the rooms a test thread builds: lane 3, taken the first time a test of the
// thread asks and held for the thread's life, so that their script states lie in windows of
// their own as a served room's do (a server that a test starts takes lane 0 on its own thread).

#include "lib/luau/runtime/heap_lane.h"

namespace dravo::server::testing {

/// The calling thread's lane for its rooms; null where another thread holds lane 3.
inline const luau::HeapLane* room_test_lane() {
    thread_local base::Result<luau::HeapLane> lane = luau::HeapLane::take(3);
    return lane ? &*lane : nullptr;
}

}  // namespace dravo::server::testing
