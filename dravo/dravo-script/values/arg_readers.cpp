// Argument readers of native functions.

#include "dravo/dravo-script/values/arg_readers.h"

#include <fmt/format.h>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/base/float_narrow.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/number_format.h"

namespace dravo::script {

// Reads native arguments by stack position and raises one uniform error for a value that does not
// fit. The optional readers test for nil or absent and then hand over to the required ones, so
// both accept the same values. For position 2, "number", "nil" and the member "Vector3.Lerp" the
// text is "invalid argument #2 to 'Vector3.Lerp' (number expected, got nil)".
std::string argument_error_text(int position, std::string_view expected, std::string_view got,
                                std::string_view member) {
    if (member.empty()) {
        return fmt::format("invalid argument #{} ({} expected, got {})", position, expected, got);
    }
    return fmt::format("invalid argument #{} to '{}' ({} expected, got {})", position, member,
                       expected, got);
}

void raise_argument_error(lua_State* lua, int position, std::string_view expected,
                          std::string_view member) {
    raise_text(lua,
               argument_error_text(position, expected, script_type_name(lua, position), member));
}

double read_number_arg(lua_State* lua, int position, std::string_view member) {
    int type = lua_type(lua, position);
    // `lua_isnumber` also accepts numeric strings, so "12.5" reads as 12.5 while "abc" raises. The
    // type test in front keeps the check to numbers and strings.
    if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(lua, position))) {
        return lua_tonumber(lua, position);
    }
    // Does not return, so no value is needed after it.
    raise_argument_error(lua, position, "number", member);
}

std::optional<double> read_optional_number_arg(lua_State* lua, int position,
                                               std::string_view member) {
    if (lua_isnoneornil(lua, position)) return std::nullopt;
    return read_number_arg(lua, position, member);
}

float read_float32_arg(lua_State* lua, int position, std::string_view member) {
    return base::narrow_to_f32(read_number_arg(lua, position, member));
}

std::optional<float> read_optional_float32_arg(lua_State* lua, int position,
                                               std::string_view member) {
    if (lua_isnoneornil(lua, position)) return std::nullopt;
    return read_float32_arg(lua, position, member);
}

std::array<float, 3> read_three_float32_args(lua_State* lua, std::string_view member) {
    // Read in order in separate statements, so the lowest bad position is the one reported.
    float a = read_float32_arg(lua, 1, member);
    float b = read_float32_arg(lua, 2, member);
    float c = read_float32_arg(lua, 3, member);
    return {a, b, c};
}

std::string read_text_arg(lua_State* lua, int position, std::string_view member) {
    int type = lua_type(lua, position);
    // Handled first, since a number needs no UTF-8 check.
    if (type == LUA_TNUMBER) return luau::format_number(lua_tonumber(lua, position));
    if (type != LUA_TSTRING) raise_argument_error(lua, position, "string", member);
    // An empty result means the bytes are not valid UTF-8; it is reported as an argument error
    // that expects "UTF-8 text".
    std::optional<std::string> text = charged_utf8_text(lua, position);
    if (!text) raise_argument_error(lua, position, "UTF-8 text", member);
    return std::move(*text);
}

std::optional<std::string> read_optional_text_arg(lua_State* lua, int position,
                                                  std::string_view member) {
    if (lua_isnoneornil(lua, position)) return std::nullopt;
    return read_text_arg(lua, position, member);
}

// Never raises: any type is accepted, and the number 0 counts as true in Luau.
bool read_flag_arg(lua_State* lua, int position) { return lua_toboolean(lua, position) != 0; }

}  // namespace dravo::script
