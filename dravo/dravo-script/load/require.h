#pragma once
// `require`: shared scripts ("shared/<name>") and built-in modules ("@std/<name>") by exact
// key, each run at most once per load inside the calling coroutine, and block modules
// ("@blocks/<block>") looked up in the lent world.

#include <memory>
#include <string>

#include "dravo/dravo-script/host/script_state.h"

struct lua_State;

namespace dravo::script {

/// Enters a compiled module chunk under `key` ("score" for shared/score, "@std/chat"), not
/// yet run; a later entry under the same key wins.
void add_module(ScriptState& state, std::string key, luau::Ref chunk);

/// Sets the global `require` (on the unsealed globals). Raises Luau errors.
void register_require(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
