#pragma once
// How scripts' values are named in error texts: Luau's types, with numbers split into
// "integer" (whole and within the signed 64-bit range) and "number" (every other number).

#include <cstdint>
#include <string>
#include <string_view>

struct lua_State;

namespace dravo::script {

/// True when `value` is whole and lies in [-2^63, 2^63): the number reads as a 64-bit integer.
/// In line: every numeric argument of a block call asks it.
inline bool is_script_integer(double value) {
    // -2^63 is exact as a double; 2^63 is the first value past the range. Inside it the cast
    // truncates, so a whole number comes back unchanged (and NaN fails the range).
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0 &&
           static_cast<double>(static_cast<std::int64_t>(value)) == value;
}

/// The name of the value at `index` in error texts: "nil", "boolean", "lightuserdata",
/// "integer", "number", "string", "table", "function", "thread", "userdata" or "buffer".
std::string_view script_type_name(lua_State* lua, int index);

/// A table key or member name as text: a string as it is, an integer in decimal, another
/// number as its shortest text, a boolean as "true" or "false", anything else as its type
/// name and address ("table: 0x...").
std::string key_text(lua_State* lua, int index);

/// A key or member name as a refusal shows it: `key_text`, but a string cut to what
/// `charged_shown` shows of it.
std::string shown_key(lua_State* lua, int index);

}  // namespace dravo::script
