#pragma once
// The script host of one side: a sandboxed Luau state with the global script API, a memory
// limit, the CPU budget per script and tick, and the records a step hands to the game host.
// Everything here belongs to the thread that owns the world.

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-script/host/script_state.h"
#include "lib/base/error.h"
#include "lib/base/function_ref.h"
#include "lib/luau/runtime/state.h"

struct lua_State;

namespace morva::world {
struct World;
}

namespace dravo::script {

/// Settings of a new host.
struct ScriptHostConfig {
    std::uint64_t memory_limit = 67'108'864;  ///< bytes; 1 MiB or less becomes exactly 1 MiB
    float cpu_budget_ms = 5.0f;               ///< per script and tick (ms); 0.1..1000, NaN → 5
    bool deterministic = false;               ///< CPU time counts budget checks, 20 ns each
    /// The heap lane of the host's state (`luau::StateOptions::heap_lane`), owned by the thread
    /// that builds the host; none: the system places its memory, and so its tables' order may
    /// change from run to run.
    const luau::HeapLane* heap_lane = nullptr;
};

/// One loaded script.
struct LoadedScript {
    std::string name;
    std::vector<std::uint64_t> failure_ticks;  ///< failure ticks still inside the pause window
    std::chrono::nanoseconds cpu_used{0};      ///< CPU time used in tick `cpu_tick`
    std::uint64_t cpu_tick = 0;
    bool paused = false;
};

/// The script runtime of one side.
struct ScriptHost {
    std::vector<LoadedScript> scripts;
    std::vector<ScriptError> errors;
    std::vector<std::string> log_lines;
    std::vector<ScriptOutput> outbox;
    std::chrono::nanoseconds cpu_budget{5'000'000};
    std::unique_ptr<luau::State> lua;
    luau::Ref globals;  ///< the sealed global table
    std::shared_ptr<ScriptState> state;
    bool client_side = false;
};

/// The time one budget check counts for in deterministic mode.
inline constexpr std::chrono::nanoseconds k_deterministic_check_time{20};
/// The error of every API function that needs the world outside the world scope.
inline constexpr std::string_view k_world_not_lent =
    "the world is only available while the host runs";

/// Builds a host with no scripts; fails only on an internal fault ("create the script VM").
base::Result<ScriptHost> create_script_host(ScriptHostConfig config, bool client_side);

/// The host's CPU clock: the thread's CPU time, or budget checks × 20 ns when deterministic.
std::chrono::nanoseconds script_cpu_time(const ScriptHost& host);

/// The side check of side-bound API functions: nothing when `needs_client` is the host's side,
/// else "<api_name> is only available on the client|server".
std::optional<std::string> require_side(bool host_is_client, bool needs_client,
                                        std::string_view api_name);

/// Raises `require_side`'s refusal when the state's side is not the one the function needs.
void check_side(lua_State* lua, const ScriptState& state, bool needs_client,
                std::string_view api_name);

/// A new script environment: reads fall through to `globals`, a locked read-only metatable.
luau::RunResult<luau::Ref> new_script_env(luau::State& lua, const luau::Ref& globals);

/// Runs `callback` with the world lent to scripts (`lent_world`); the world lent before, if
/// any, is lent again when it returns.
void with_world_scope(ScriptHost& host, morva::world::World& world,
                      base::FunctionRef<void(ScriptHost&)> callback);

/// Raises `text` as a Luau runtime error behind the calling script's "chunk:line: ", as Luau's
/// natives raise theirs: the form of every error of the host's natives. The raised text is also
/// kept as the last native error, so that a failure it ends can be told (`raised_by_native`).
[[noreturn]] void raise_text(lua_State* lua, std::string_view text);

/// Pushes the error `raise_text` raises for `text` (and keeps it as the last native error)
/// without raising it, for a caller that must push it under other conditions first.
void push_error_text(lua_State* lua, std::string_view text);

/// Registry name of the last native error's text.
inline constexpr const char* k_native_error_registry_name = "tovlen.native_error";

/// Raises a formatted error with `raise_text`.
template <class... Args>
[[noreturn]] void raise_error(lua_State* lua, fmt::format_string<Args...> format, Args&&... args) {
    raise_text(lua, fmt::format(format, std::forward<Args>(args)...));
}

/// The world lent to scripts, or null outside the world scope (for natives).
morva::world::World* lent_world(lua_State* lua);

}  // namespace dravo::script
