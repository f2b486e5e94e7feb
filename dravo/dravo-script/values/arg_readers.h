#pragma once
// Readers of native functions' arguments, by position from 1 (a position past the values
// passed reads as nil). A reader that refuses its argument raises the argument error, which
// names the position, what was expected and the received value's type name (script_type.h),
// and for members of value kinds the member ("Vector3.Lerp"); nothing has run yet then.

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct lua_State;

namespace dravo::script {

/// The text of an argument error: "invalid argument #<position> to '<member>' (<expected>
/// expected, got <type>)", without the member part for plain API functions.
std::string argument_error_text(int position, std::string_view expected, std::string_view got,
                                std::string_view member = {});

/// Raises the argument error for the value at `position`.
[[noreturn]] void raise_argument_error(lua_State* lua, int position, std::string_view expected,
                                       std::string_view member = {});

/// A Luau number, or a text that Luau reads as one (64-bit float).
double read_number_arg(lua_State* lua, int position, std::string_view member = {});
/// None for nil or absent, else `read_number_arg`.
std::optional<double> read_optional_number_arg(lua_State* lua, int position,
                                               std::string_view member = {});

/// `read_number_arg` narrowed to the nearest 32-bit float (beyond its range: an infinity).
float read_float32_arg(lua_State* lua, int position, std::string_view member = {});
/// None for nil or absent, else `read_float32_arg`.
std::optional<float> read_optional_float32_arg(lua_State* lua, int position,
                                               std::string_view member = {});

/// Positions 1, 2 and 3 as required 32-bit numbers, the first failure reported.
std::array<float, 3> read_three_float32_args(lua_State* lua, std::string_view member = {});

/// A string of valid UTF-8, or a number as Luau writes it.
std::string read_text_arg(lua_State* lua, int position, std::string_view member = {});
/// None for nil or absent, else `read_text_arg`.
std::optional<std::string> read_optional_text_arg(lua_State* lua, int position,
                                                  std::string_view member = {});

/// Luau truth of the argument: nil, false and absent are false.
bool read_flag_arg(lua_State* lua, int position);

}  // namespace dravo::script
