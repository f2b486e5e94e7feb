#pragma once
// A state's memory between one piece of work and the next (a reload of its scripts), and what
// all states keep mapped together: apart from state.h, which most of the program includes.

#include <cstdint>

#include "lib/luau/runtime/state.h"

namespace luau {

/// Frees what the code run so far in `state` leaves behind, for code that starts anew in it: the
/// machine code compiled for it (a trace holds the functions and values it was compiled over,
/// those of code that is gone included), its garbage (a full collection), and the memory kept
/// mapped for blocks to come (emptied pages), of which the few pages its next code starts on
/// are made ready again, as a new state's.
void start_anew(State& state);

/// Bytes that `state` keeps mapped and touched for blocks to come (emptied pages), which its
/// count of bytes held leaves out.
std::uint64_t kept_bytes(const State& state);

/// Bytes that all states of the process keep mapped so together; bounded, as one state's are.
std::uint64_t kept_bytes_of_all_states();

}  // namespace luau
