// Names of script values in error texts.

#include "dravo/dravo-script/values/script_type.h"

#include <cstdint>

#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/number_text.h"
#include "lib/luau/runtime/lua_api.h"

namespace dravo::script {

// Turns script values into text for error messages: the name of a value's type, or a key spelled
// out. `script_type_name` and `key_text` branch on the Luau type and share `is_script_integer`, so
// 4 counts as an integer in both and 4.5 does not. `shown_key` differs from `key_text` for
// strings, which it passes to `charged_shown` rather than copying whole.
std::string_view script_type_name(lua_State* lua, int index) {
    switch (lua_type(lua, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return "boolean";
        case LUA_TLIGHTUSERDATA:
            return "lightuserdata";
        case LUA_TNUMBER:
            return is_script_integer(lua_tonumber(lua, index)) ? "integer" : "number";
        case LUA_TSTRING:
            return "string";
        case LUA_TTABLE:
            return "table";
        case LUA_TFUNCTION:
            return "function";
        case LUA_TTHREAD:
            return "thread";
        case LUA_TUSERDATA:
            return luau::type_name(lua, index) == "buffer" ? "buffer" : "userdata";
        default:
            return "userdata";
    }
}

std::string key_text(lua_State* lua, int index) {
    switch (lua_type(lua, index)) {
        case LUA_TSTRING:
            return *charged_copy(lua, index);
        case LUA_TNUMBER: {
            double value = lua_tonumber(lua, index);
            // -0.0 passes the test and reads "0"; 2^63 is past the range and goes to `number_text`
            // below.
            if (is_script_integer(value)) return std::to_string(static_cast<long long>(value));
            return base::number_text(value);
        }
        case LUA_TBOOLEAN:
            return lua_toboolean(lua, index) ? "true" : "false";
        case LUA_TNONE:
        case LUA_TNIL:
            return "nil";
        default: {
            const char* text = lua_pushfstring(
                lua, "%s: %p", lua_typename(lua, lua_type(lua, index)), lua_topointer(lua, index));
            // Copied before the pop, after which the collector may free the string `text` points
            // into.
            std::string out = text;
            lua_pop(lua, 1);
            return out;
        }
    }
}

std::string shown_key(lua_State* lua, int index) {
    if (lua_type(lua, index) == LUA_TSTRING) return charged_shown(lua, text_bytes(lua, index));
    return key_text(lua, index);
}

}  // namespace dravo::script
