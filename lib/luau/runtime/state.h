#pragma once
// One Luau state over LuaJIT (JIT off): compiling and loading Luau source, calls and coroutines,
// registry values, the interrupt callback, the memory limit and the sandbox. Native functions,
// userdata kinds and other raw work go through lua_api.h.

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

/// Settings of a new state.
struct StateOptions {
    std::uint64_t memory_limit = 0;  ///< most bytes the state may hold (0: no limit)
};

/// Called at the interrupt points of all running Luau code of a state: an empty result lets the
/// code go on, a text is raised as a runtime error in the running coroutine at that point. After
/// an error the callback runs at every instruction until it lets code go on again, so a pcall
/// that catches the error meets it again at once. It must not throw.
using InterruptCallback = std::function<std::optional<std::string>()>;

/// Bytecode instructions run between two interrupt points (Luau's own points are calls and loop
/// back-edges; a fixed instruction count keeps the hook cheap and the count deterministic).
inline constexpr int k_default_interrupt_instructions = 100;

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

    /// A new coroutine that runs `function` when first resumed.
    RunResult<Ref> new_thread(const Ref& function);
    /// Resumes a coroutine with arguments; yields across pcall are allowed.
    RunResult<Resumed> resume(const Ref& thread, std::span<const Value> args = {});
    /// Where a coroutine stands (Dead also for values that are no coroutine).
    ThreadStatus thread_status(const Ref& thread);

    /// Stores a value in the registry under `name` (nil removes it).
    RunResult<void> set_registry(std::string_view name, const Value& value);
    /// The registry value under `name`, nil when absent.
    Value registry(std::string_view name);

    /// Installs the interrupt callback, run every `instructions` bytecode instructions.
    void set_interrupt(InterruptCallback callback,
                       int instructions = k_default_interrupt_instructions);
    /// Removes the interrupt callback (code then runs without a hook).
    void clear_interrupt();

    /// Sets the most bytes the state may hold (0: no limit). An allocation beyond it fails with
    /// Luau's out-of-memory error.
    void set_memory_limit(std::uint64_t bytes);
    std::uint64_t memory_limit() const;
    /// Bytes the state holds now.
    std::uint64_t memory_used() const;
    /// Runs a full garbage collection.
    void collect_garbage();

    /// Seals the globals: every table held by a global, the string metatable and the global
    /// table become read-only; the main thread gets a fresh global table reading through.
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
    friend lua_State* raw_state(State& state);
    std::unique_ptr<Impl> impl_;
};

}  // namespace luau
