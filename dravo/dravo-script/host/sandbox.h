#pragma once
// The sandbox of a script state: the loaders, `io` and `debug` removed, `collectgarbage`
// answering only "count", an `os` with `clock` alone, and a `math` whose `random` draws from
// the world's generator. Also the per-script `log`.

#include <memory>
#include <string>

#include "dravo/dravo-script/host/script_state.h"

struct lua_State;

namespace dravo::script {

/// Replaces the standard library entries that reach outside the game (on the unsealed global
/// table of `lua`). Raises Luau errors (call it protected).
void install_sandbox_libraries(lua_State* lua, std::shared_ptr<ScriptState> state);

/// Pushes a `log` function whose lines start with `prefix` (such as "main: ") and go to the
/// state's `log_lines`.
void push_log_function(lua_State* lua, std::string prefix, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
