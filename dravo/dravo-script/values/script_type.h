#pragma once
// How scripts' values are named in error texts: Luau's types, with numbers split into
// "integer" (whole and within the signed 64-bit range) and "number" (every other number).

#include <string>
#include <string_view>

struct lua_State;

namespace dravo::script {

/// True when `value` is whole and lies in [-2^63, 2^63): the number reads as a 64-bit integer.
bool is_script_integer(double value);

/// The name of the value at `index` in error texts: "nil", "boolean", "lightuserdata",
/// "integer", "number", "string", "table", "function", "thread", "userdata" or "buffer".
std::string_view script_type_name(lua_State* lua, int index);

/// A table key or member name as text: a string as it is, an integer in decimal, another
/// number as its shortest text, a boolean as "true" or "false", anything else as its type
/// name and address ("table: 0x...").
std::string key_text(lua_State* lua, int index);

}  // namespace dravo::script
