#pragma once
// The records that the script host, its Luau natives and its run loop share: failures, the task
// queue keyed by (due tick, sequence), pending failures, system registrations and the
// `ScriptState` that every native holds by reference counting. Single-threaded.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-script/sessions.h"
#include "lib/luau/runtime/value.h"

namespace luau {
class State;
}

namespace dravo::script {

/// How a script failed; the names are the form in which reports print them.
enum class ScriptErrorKind : std::uint8_t {
    Compile = 0,
    Runtime = 1,
    Timeout = 2,
    Memory = 3,
    Paused = 4
};

/// The report name of a kind ("Compile", "Runtime", ...).
const char* kind_name(ScriptErrorKind kind);

/// One failure recorded by the host; `script` is "<host>" for the host's own work.
struct ScriptError {
    std::string script;
    std::string message;
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    bool operator==(const ScriptError&) const = default;
};

/// A function to call in a new coroutine with its arguments.
struct CallAction {
    luau::Ref function;
    std::vector<luau::Value> args;
};
/// A coroutine that yielded at `yielded_at` (tick) and waits to be resumed.
struct ResumeAction {
    luau::Ref thread;
    std::uint64_t yielded_at = 0;
};
/// A function called every `interval` ticks (at least 1).
struct EveryAction {
    luau::Ref function;
    std::uint64_t interval = 1;
};
/// What a queued task does when it comes due.
using TaskAction = std::variant<CallAction, ResumeAction, EveryAction>;

/// A queued task: its owning script (index into the host's scripts) and action.
struct ScheduledTask {
    std::size_t script = 0;
    TaskAction action;
};

/// The task queue: tasks by (due tick, sequence); `next_sequence` never resets.
struct TaskQueue {
    std::map<std::pair<std::uint64_t, std::uint64_t>, ScheduledTask> entries;
    std::uint64_t next_sequence = 0;
};

/// A failure of a resume that is not recorded yet.
struct PendingFailure {
    std::size_t script = 0;
    ScriptErrorKind kind = ScriptErrorKind::Runtime;
    std::string message;
};

/// One `World.system` registration.
struct SystemRegistration {
    std::string name;
    std::vector<std::uint16_t> kinds;  ///< component kinds, in the order given
    luau::Ref callback;
    std::size_t script = 0;
};

/// A script handler of a block's event (or of `players`, `actions`, `input`).
struct BlockHandler {
    std::string source;  ///< the block name, or players, actions, input
    std::string event;
    luau::Ref function;
    std::size_t script = 0;
};

/// A module not run yet (its chunk), running now, or run (the value it returned).
struct ModulePending {
    luau::Ref chunk;
};
struct ModuleLoading {};
struct ModuleLoaded {
    luau::Value value;
};
using ModuleSlot = std::variant<ModulePending, ModuleLoading, ModuleLoaded>;

/// State shared by the host, its natives and the run loop.
struct ScriptState {
    /// The Luau state the host owns (set at creation; outlives every native call).
    luau::State* lua = nullptr;
    /// The CPU-clock time at which the running resume must stop; none between resumes.
    std::optional<std::chrono::nanoseconds> deadline;
    /// True when the last top-level resume ran past its deadline (until the next one starts).
    bool budget_exceeded = false;
    /// CPU time and `os.clock` count budget checks (20 ns each).
    bool deterministic = false;
    /// The script whose code runs (one top-level resume; nested spawns keep it).
    std::optional<std::size_t> current_script;
    /// Nesting of running `task.spawn` calls.
    std::uint32_t spawn_depth = 0;
    /// Set while a load runs the scripts' top-level code (the definition window).
    bool loading = false;
    /// The world's tick and tick rate (ticks per second), refreshed by every step and load.
    std::uint64_t tick = 0;
    std::uint32_t tick_hz = 20;
    /// Client side when true.
    bool client_side = false;

    std::vector<std::string> log_lines;
    TaskQueue tasks;
    std::vector<PendingFailure> pending_failures;
    std::vector<SystemRegistration> systems;
    /// Event handlers in the order they were added; emptied by every load.
    std::vector<BlockHandler> block_handlers;
    /// `require`'s modules by key; rebuilt by every load.
    std::map<std::string, ModuleSlot, std::less<>> modules;
    /// Script components defined by the running load; emptied before every load.
    std::set<std::string, std::less<>> defined_components;
    /// During a reload, the components the previous load defined; absent on a first load.
    std::optional<std::set<std::string, std::less<>>> previous_components;
    /// Components whose declaration changed in this reload, in the order it happened.
    std::vector<std::string> reset_components;
    /// The players' session tables, names and cooldowns.
    PlayerSessions sessions;
};

/// Inserts a task due at `due` under the next sequence number.
void schedule_at(TaskQueue& queue, std::uint64_t due, std::size_t script, TaskAction action);

/// Seconds to ticks at `tick_hz`: ceil(seconds × hz − 1e-9), saturated to u64 (negative and
/// NaN give 0), then at least 1.
std::uint64_t seconds_to_ticks(double seconds, std::uint32_t tick_hz);

/// Adds a handler of `source`'s `event` for the running script; the error text when no script
/// is running.
std::optional<std::string> add_event_handler(ScriptState& state, std::string source,
                                             std::string event, luau::Ref function);

/// a + b, saturating at the largest u64.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);

}  // namespace dravo::script
