#pragma once
// Charging a native function's own work to the CPU budget of the code that called it.

#include <cstdint>

struct lua_State;

namespace luau {

/// Counts native work over `bytes` bytes (a text copied or checked, a table walked: what a
/// native function does in proportion to what a script handed it) against the running code's
/// CPU budget, as the runtime's own library functions count theirs: a check per KiB, what is
/// left carried to the next call. It never raises, so the native finishes its work; once the
/// work adds up to a clock reading's worth, the next budget check of the running code reads
/// the clock and raises there when the budget is spent. Short work costs an addition.
void charge_native_bytes(lua_State* lua, std::uint64_t bytes);

}  // namespace luau
