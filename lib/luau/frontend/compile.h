#pragma once
// Luau source to LuaJIT Lua: the front end's entry points.

#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace luau {

/// Compiles Luau source into LuaJIT Lua source whose statements stay on their Luau lines.
/// `chunk_name` is the name used in messages (no leading '=' or '@'). On a syntax error the
/// message is "<chunk_name>:<line>: <message>" (first error).
base::Result<std::string> compile_to_lua(std::string_view source, std::string_view chunk_name);

/// Lua source (plain Lua 5.1) that, run once per state, returns the table of helper functions the
/// emitted code calls. The runtime stores it as the global `__luau` (read-only) before any
/// compiled chunk runs. The chunk may be called with one argument: the function that turns
/// values into text for string interpolation (default: the global `tostring` at load time).
std::string_view runtime_prelude();

}  // namespace luau
