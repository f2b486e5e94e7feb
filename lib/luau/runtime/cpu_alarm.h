#pragma once
// The alarm of a deadline on the thread's CPU clock (internal to lib/luau/runtime). The budget
// function reads the clock only when the count of checks it granted runs out, and it sizes that
// count from what the last checks cost: a step whose cost grows with its input (a walk over
// empty slots, a long search) between two checks would multiply by the count. So while a
// deadline holds, a timer ticks every millisecond of monotonic time, delivered to the thread
// that set it; at the first tick past the deadline on the thread's CPU clock its handler (which
// reads that clock, a call safe in a handler) sets the state's counter below zero, and the next
// check the code meets calls the budget function, which reads the clock and raises. The thread
// uses at most a millisecond of CPU time between ticks, however the system shares its CPU. The
// handler only stores into the counter's slot; everything else stays with the budget function.
//
// One timer per thread, made at the first deadline the thread sets and aimed at the state that
// set the last one. Ending a deadline makes no system call, and setting one makes none while the
// timer ticks: it keeps ticking while deadlines come and go, and stops itself after 4 ticks with
// none (the next deadline starts it again). Where the system gives no timer (or another handler
// owns the signal), the budget holds by its count alone, as without one.
//
// Compiled code may hold the counter in a register across a loop and store it back each round,
// so a write from the handler can be lost there; the next tick writes again, and catches the
// loop once its trace exits.

#include <chrono>

namespace luau::detail {

class CpuAlarm {
  public:
    /// One thread's timer and the counter it is aimed at.
    struct Record;

    /// Aims the calling thread's alarm at `counter` (the slot of a state's budget counter) and
    /// arms it for the thread's CPU time `deadline`. Returns the alarm armed, null where the
    /// thread has none.
    static Record* arm(double* counter, std::chrono::nanoseconds deadline);
    /// Disarms `alarm` (from `arm`, from any thread) if it is still aimed at `counter`.
    static void disarm(Record* alarm, const double* counter);
    /// Whether `alarm` fired into `counter` since it was armed, and the value the counter held
    /// when it last did; clears the mark.
    static bool take_fired(Record* alarm, const double* counter, double& overwritten);
};

}  // namespace luau::detail
