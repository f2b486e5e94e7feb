#pragma once
// The `task` library: wait (a yield to the run loop), spawn (now, in a coroutine of its own,
// inside the caller's budget), delay and every (later, counted in world ticks).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dravo/dravo-script/host/script_state.h"

struct lua_State;

namespace dravo::script {

/// The most `task.spawn` calls running one inside the other.
inline constexpr std::uint32_t k_max_spawn_depth = 64;

/// Sets the global `task` (on the unsealed globals). Raises Luau errors (call it protected).
void register_task_library(lua_State* lua, std::shared_ptr<ScriptState> state);

/// Queues `action` `delay` ticks from now for the current script; the error text when no
/// script is running.
std::optional<std::string> schedule_task(ScriptState& state, std::uint64_t delay,
                                         TaskAction action);

}  // namespace dravo::script
