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
///
/// A native that returns to code with no check left before it yields or ends (straight-line
/// calls, a short loop of constant bounds) never meets that check: work it must be stopped by
/// is spent with `spend_native_work`.
void charge_native_bytes(lua_State* lua, std::uint64_t bytes);

/// Spends native work of about `nanoseconds` (the native's estimate of what it is about to do
/// over what a script handed it) from the running code's CPU budget, and is a budget check
/// itself: once the work adds up to a clock reading's worth it reads the clock there and, with
/// the budget spent (or already expired), raises the budget's error as the running code's own
/// check would. Call it before the work it counts, where the native may still stop: no effect
/// of the call made yet.
///
/// The deterministic clock (`StateOptions::check_time`) counts the estimate as that much CPU
/// time, in checks of its length. On the thread's clock, where the clock itself measures the
/// work, the estimate only paces the readings: one after about every 128 us of estimated work.
/// What is short of a check is carried to the next call, so short work costs an addition.
void spend_native_work(lua_State* lua, std::uint64_t nanoseconds);

}  // namespace luau
