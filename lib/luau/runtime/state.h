#pragma once
// One Luau state over LuaJIT (JIT on): compiling and loading Luau source, calls and coroutines,
// registry values, the CPU budget with its interrupt callback, the memory limit and the sandbox.
// Native functions, userdata kinds and other raw work go through lua_api.h.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/luau/runtime/run_error.h"
#include "lib/luau/runtime/value.h"

namespace luau {

class HeapLane;

/// True unless the environment variable TOVLEN_LUAU_JIT is "off" (read once): the default of
/// `StateOptions::jit`, so that a whole test run can go without machine code.
bool jit_by_default();

/// Settings of a new state.
struct StateOptions {
    std::uint64_t memory_limit = 0;  ///< most bytes the state may hold (0: no limit)
    /// Compile hot code to machine code; off runs everything in the interpreter, with the same
    /// budget checks.
    bool jit = jit_by_default();
    /// Deterministic mode when nonzero: the state's CPU clock counts budget checks, each as
    /// this long, instead of reading the thread's CPU clock.
    std::chrono::nanoseconds check_time{0};
    /// The lane of address space whose lowest free window holds the state's memory
    /// (heap_lane.h), owned by the thread that makes the state: a lane of another thread (or one
    /// moved from) fails the state's making. None: the system places its memory. With a default
    /// lane, every thread that opened states without one would share it, and take its windows
    /// in between its own states' at whatever times that thread ran.
    const HeapLane* heap_lane = nullptr;
};

/// Called by the budget function whenever the count of budget checks that running code was
/// handed runs out (budget checks stand at every loop body and function entry, Luau's own
/// interrupt points; counts are at most 65,536 checks and shorter as a deadline nears). An
/// empty result lets the code go on; a text is raised as a runtime error in the running
/// coroutine at that check, and the budget stays expired: every later check raises it again
/// until the budget is released (`set_interrupt`, `clear_interrupt`, `set_deadline`,
/// `clear_deadline`), so a pcall that catches the error meets it again at once. It must not
/// throw.
using InterruptCallback = std::function<std::optional<std::string>()>;

/// The globals that load code, reach files, the debug library or environments: what an
/// embedding program removes for untrusted scripts before `sandbox`.
inline constexpr const char* k_unsafe_globals[] = {"load", "loadstring", "loadfile", "dofile",
                                                   "io",   "debug",      "getfenv",  "setfenv"};

/// The error text a passed deadline raises unless another is given.
inline constexpr std::string_view k_budget_exceeded = "cpu budget exceeded";

/// Where a coroutine stands.
enum class ThreadStatus { Suspended, Running, Normal, Dead };

/// What a resume gave back: the coroutine yielded (`finished` false) or returned.
struct Resumed {
    bool finished = false;
    std::vector<Value> values;
};

/// A Luau state with the whole Luau standard library and `print`.
class State {
  public:
    /// Opens a state; fails only when the system refuses the memory for it.
    static base::Result<std::unique_ptr<State>> create(const StateOptions& options = {});
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    /// Luau source to the Lua that runs it; syntax errors read "<chunk>:<line>: <message>".
    RunResult<std::string> compile(std::string_view source, std::string_view chunk_name) const;

    /// Compiles and loads `source` as the chunk "=<chunk_name>" with `env` as its globals (the
    /// state's globals when null). The result is the chunk's function.
    RunResult<Ref> load(std::string_view source, std::string_view chunk_name,
                        const Ref* env = nullptr);

    /// Calls a function in protected mode and returns its results.
    RunResult<std::vector<Value>> call(const Ref& function, std::span<const Value> args = {});

    /// Loads `source` into the state's globals and runs it.
    RunResult<std::vector<Value>> run(std::string_view source, std::string_view chunk_name);

    /// A new coroutine that runs `function` when first resumed; its globals (getfenv(0), the
    /// globals of loadstring chunks) are the function's environment.
    RunResult<Ref> new_thread(const Ref& function);
    /// Like `new_thread`, and the values that `push_args` pushes on the stack it is given (in
    /// the same protected call, before the coroutine is made; it returns their count) are the
    /// arguments of the first resume, ahead of any that the resume passes: no reference per
    /// value. A failure in `push_args` or in making the coroutine ends it with nothing made.
    RunResult<Ref> new_thread(const Ref& function, const std::function<int(lua_State*)>& push_args);
    /// Like `new_thread` with arguments, made in `spare` when that is a coroutine that returned
    /// (no frame, nothing left on its stack, never closed nor handed to a script by
    /// coroutine.running): its stack serves the new call, so a host that runs many short calls
    /// makes no coroutine for each. Any other `spare` (none, yielded, failed, closed, handed
    /// out) is dropped and a new coroutine made.
    RunResult<Ref> new_thread(const Ref& function, const std::function<int(lua_State*)>& push_args,
                              Ref spare);
    /// Resumes a coroutine with arguments; yields across pcall are allowed.
    RunResult<Resumed> resume(const Ref& thread, std::span<const Value> args = {});
    /// Where a coroutine stands (Dead also for values that are no coroutine).
    ThreadStatus thread_status(const Ref& thread);

    /// Stores a value in the registry under `name` (nil removes it).
    RunResult<void> set_registry(std::string_view name, const Value& value);
    /// The registry value under `name`, nil when absent.
    Value registry(std::string_view name);

    /// Installs the interrupt callback (and releases the budget).
    void set_interrupt(InterruptCallback callback);
    /// Removes the interrupt callback (and releases the budget).
    void clear_interrupt();

    /// Sets a deadline on the state's CPU clock (`cpu_time`): the first budget check at or past
    /// it raises `message` and the budget stays expired until released. Releases the budget.
    void set_deadline(std::chrono::nanoseconds deadline,
                      std::string_view message = k_budget_exceeded);
    /// `set_deadline` for a caller that has just read the clock (`cpu_time`) as `now`: the
    /// first count of checks is granted from that reading, so the clock is not read again
    /// until the count runs out (with an interrupt callback, the first check still runs it).
    void set_deadline_at(std::chrono::nanoseconds deadline, std::chrono::nanoseconds now);
    /// Removes the deadline (and releases the budget).
    void clear_deadline();
    /// True while the budget is expired (a deadline passed or the callback raised).
    bool budget_expired() const;
    /// Budget checks passed since the state was made (exact at any moment).
    std::uint64_t budget_checks() const;
    /// The state's CPU clock: the thread's CPU time, or in deterministic mode the budget
    /// checks times the check time.
    std::chrono::nanoseconds cpu_time() const;
    /// CPU time (on the thread's clock) that the state spent on work that is not its code's
    /// since it was made: the collector's steps and collections that the runtime runs of its
    /// own accord near the memory limit, and the host's own work that `exclude_host_work`
    /// marked, which the deadline does not count either.
    std::chrono::nanoseconds excluded_time() const;
    /// Marks the CPU time since `since` (a `cpu_time` reading) as the host's own work inside
    /// the code's run, such as compiling the engine's module that the code asked for: a
    /// deadline moves on by it and it counts in `excluded_time`. In deterministic mode the clock
    /// counts checks alone, and nothing moves.
    void exclude_host_work(std::chrono::nanoseconds since);

    /// Sets the most bytes the state may hold (0: no limit). An allocation beyond it fails with
    /// Luau's out-of-memory error.
    void set_memory_limit(std::uint64_t bytes);
    std::uint64_t memory_limit() const;
    /// Bytes the state holds now.
    std::uint64_t memory_used() const;
    /// Runs a full garbage collection.
    void collect_garbage();

    /// Seals the globals: every table held by a global, the string metatable and the global
    /// table become read-only; the main thread gets a fresh global table reading through. The
    /// functions of the globals and of their tables go by their field names from then on
    /// (argument errors, debug.info), those the embedding program added included.
    RunResult<void> sandbox();
    /// True once `sandbox` ran.
    bool sandboxed() const;
    /// The global table (the sealed one after `sandbox`).
    Ref globals();
    /// A safe environment for one script: its own table, reads fall through to the globals,
    /// a locked metatable.
    RunResult<Ref> new_env();

    /// Where `print` writes its lines (standard output by default).
    void set_print(std::function<void(std::string_view line)> sink);

    struct Impl;

  private:
    State();
    /// True for a coroutine of this state that returned, was never closed and was never handed
    /// to a script.
    bool returned(const Ref& thread);
    friend lua_State* raw_state(State& state);
    std::unique_ptr<Impl> impl_;
};

}  // namespace luau
