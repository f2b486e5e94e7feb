// Luau's wording of the common runtime errors. Metatables on the basic types catch indexing,
// calling, arithmetic, concatenation and length of values that do not support them, so the
// message is made at the point of the error; the texts that LuaJIT still makes itself (mixed
// comparisons, argument errors) are reworded where errors are caught.

#include <string>
#include <string_view>
#include <utility>

#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

int index_error(lua_State* lua) {
    std::string subject = type_name(lua, 1);
    if (lua_type(lua, 2) == LUA_TSTRING && lua_objlen(lua, 2) <= 64) {
        luaL_error(lua, "attempt to index %s with '%s'", subject.c_str(), lua_tostring(lua, 2));
    }
    std::string key = type_name(lua, 2);
    return luaL_error(lua, "attempt to index %s with %s", subject.c_str(), key.c_str());
}

int call_error(lua_State* lua) {
    std::string subject = type_name(lua, 1);
    // A method that the object lacks: the call site names it, the object is the first argument.
    lua_Debug frame;
    if (lua_isnil(lua, 1) && lua_gettop(lua) >= 2 && lua_getstack(lua, 0, &frame) &&
        lua_getinfo(lua, "n", &frame) && frame.namewhat != nullptr && frame.name != nullptr &&
        std::string_view(frame.namewhat) == "method") {
        std::string object = type_name(lua, 2);
        return luaL_error(lua, "attempt to call missing method '%s' of %s", frame.name,
                          object.c_str());
    }
    return luaL_error(lua, "attempt to call a %s value", subject.c_str());
}

int arith_error(lua_State* lua);
int concat_error(lua_State* lua);

// The VM asks the left operand first, so an error metamethod of a basic type must hand the
// operation to the other operand's own metamethod (2 * vector, "x" .. object). Only tables,
// userdata and cdata have metamethods of their own: those of the basic types are these texts
// (or Lua in front of them, see the vector library).
bool delegate(lua_State* lua, const char* event) {
    for (int operand = 1; operand <= 2; ++operand) {
        int type = lua_type(lua, operand);
        if (type != LUA_TTABLE && type != LUA_TUSERDATA && type <= LUA_TTHREAD) continue;
        if (!luaL_getmetafield(lua, operand, event)) continue;
        lua_CFunction native = lua_tocfunction(lua, -1);
        if (native == arith_error || native == concat_error) {
            lua_pop(lua, 1);
            continue;
        }
        lua_pushvalue(lua, 1);
        lua_pushvalue(lua, 2);
        // Luau calls that metamethod from its C stack for the script's operation: a level,
        // failing at the script's line.
        detail::enter_native_call(lua, true);
        lua_call(lua, 2, 1);
        detail::leave_native_call(lua);
        return true;
    }
    return false;
}

int arith_error(lua_State* lua) {
    const char* op = lua_tostring(lua, lua_upvalueindex(1));
    lua_settop(lua, 2);
    std::string event = std::string("__") + op;
    if (delegate(lua, event.c_str())) return 1;
    std::string left = type_name(lua, 1);
    std::string right = type_name(lua, 2);
    if (left == right) {
        return luaL_error(lua, "attempt to perform arithmetic (%s) on %s", op, left.c_str());
    }
    return luaL_error(lua, "attempt to perform arithmetic (%s) on %s and %s", op, left.c_str(),
                      right.c_str());
}

int concat_error(lua_State* lua) {
    lua_settop(lua, 2);
    if (delegate(lua, "__concat")) return 1;
    std::string left = type_name(lua, 1);
    std::string right = type_name(lua, 2);
    return luaL_error(lua, "attempt to concatenate %s with %s", left.c_str(), right.c_str());
}

int length_error(lua_State* lua) {
    std::string subject = type_name(lua, 1);
    return luaL_error(lua, "attempt to get length of a %s value", subject.c_str());
}

void add_arith(lua_State* lua, int metatable) {
    detail::add_arithmetic_errors(lua, metatable);
    lua_pushcfunction(lua, concat_error);
    lua_setfield(lua, metatable, "__concat");
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// LuaJIT names the variable ("attempt to call local 't' (a table value)"); Luau does not
// ("attempt to call a table value").
std::string drop_variable_note(std::string text) {
    constexpr std::string_view tail = " value)";
    if (text.size() < tail.size() ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        return text;
    }
    std::size_t open = text.rfind(" (a ");
    if (open == std::string::npos) return text;
    std::string type = text.substr(open + 4, text.size() - tail.size() - open - 4);
    for (const char* kind :
         {" global '", " local '", " field '", " method '", " upvalue '", " constant '"}) {
        std::size_t at = text.find(kind);
        if (at != std::string::npos && at < open)
            return text.substr(0, at) + " a " + type + " value";
    }
    return text;
}

}  // namespace

namespace detail {

bool is_error_wording(lua_CFunction function) {
    return function == index_error || function == call_error || function == arith_error ||
           function == concat_error || function == length_error;
}

std::string reword_error(std::string_view message) {
    // LuaJIT's texts for a metatable chain that loops, in Luau's words.
    for (auto [lua_text, luau_text] :
         {std::pair<std::string_view, std::string_view>{"loop in gettable",
                                                        "'__index' chain too long; possible loop"},
          {"loop in settable", "'__newindex' chain too long; possible loop"},
          {"attempt to yield across C-call boundary",
           "attempt to yield across metamethod/C-call boundary"}}) {
        if (message.size() >= lua_text.size() &&
            message.substr(message.size() - lua_text.size()) == lua_text) {
            return std::string(message.substr(0, message.size() - lua_text.size())) +
                   std::string(luau_text);
        }
    }
    // Keep the "<chunk>:<line>: " position in front.
    std::size_t start = 0;
    std::size_t attempt = message.find("attempt to ");
    std::size_t bad = message.find("bad argument #");
    if (bad != std::string_view::npos && (attempt == std::string_view::npos || bad < attempt)) {
        std::string text(message);
        // An argument that is not there at all is missing, as Luau words it; "(value
        // expected)" is only ever said of an argument that is not there, and Luau names
        // neither the function nor what it expected there.
        constexpr std::string_view absent = ", got no value)";
        if (text.ends_with(absent)) {
            text.replace(text.size() - absent.size(), absent.size(), ")");
            return text.replace(bad, 3, "missing");
        }
        if (text.ends_with("(value expected)")) {
            std::size_t number_end = text.find_first_not_of("0123456789", bad + 14);
            return text.substr(0, bad) + "missing argument #" +
                   text.substr(bad + 14, number_end - bad - 14);
        }
        return text.replace(bad, 3, "invalid");
    }
    if (attempt == std::string_view::npos) return std::string(message);
    start = attempt;
    std::string head(message.substr(0, start));
    std::string body = drop_variable_note(std::string(message.substr(start)));

    constexpr std::string_view compare = "attempt to compare ";
    if (starts_with(body, compare)) {
        std::string rest = body.substr(compare.size());
        if (starts_with(rest, "two ") && rest.size() > 11 &&
            rest.compare(rest.size() - 7, 7, " values") == 0) {
            std::string type = rest.substr(4, rest.size() - 11);
            return head + "attempt to compare " + type + " < " + type;
        }
        std::size_t with = rest.find(" with ");
        if (with != std::string::npos) {
            return head + "attempt to compare " + rest.substr(0, with) + " < " +
                   rest.substr(with + 6);
        }
    }
    // "attempt to perform arithmetic on a table value" and the like: Luau names the type plainly.
    for (std::string_view verb : {"attempt to perform arithmetic on a ",
                                  "attempt to concatenate a ", "attempt to index a "}) {
        if (starts_with(body, verb) && body.size() > verb.size() + 6 &&
            body.compare(body.size() - 6, 6, " value") == 0) {
            std::string type = body.substr(verb.size(), body.size() - verb.size() - 6);
            std::string plain(verb.substr(0, verb.size() - 2));
            return head + plain + type;
        }
    }
    return head + body;
}

void add_arithmetic_errors(lua_State* lua, int metatable) {
    metatable = abs_index(lua, metatable);
    static const char* const ops[] = {"add", "sub", "mul", "div", "mod", "pow", "unm"};
    for (const char* op : ops) {
        lua_pushstring(lua, op);
        lua_pushcclosure(lua, arith_error, 1);
        std::string event = std::string("__") + op;
        lua_setfield(lua, metatable, event.c_str());
    }
}

void add_value_errors(lua_State* lua, int metatable) {
    metatable = abs_index(lua, metatable);
    lua_pushcfunction(lua, index_error);
    lua_setfield(lua, metatable, "__index");
    lua_pushcfunction(lua, index_error);
    lua_setfield(lua, metatable, "__newindex");
    lua_pushcfunction(lua, call_error);
    lua_setfield(lua, metatable, "__call");
}

void open_error_wording(lua_State* lua) {
    // One metatable per basic type that has no methods of its own.
    auto install = [lua](auto push_sample) {
        lua_newtable(lua);
        int metatable = lua_gettop(lua);
        lua_pushcfunction(lua, index_error);
        lua_setfield(lua, metatable, "__index");
        lua_pushcfunction(lua, index_error);
        lua_setfield(lua, metatable, "__newindex");
        lua_pushcfunction(lua, call_error);
        lua_setfield(lua, metatable, "__call");
        lua_pushcfunction(lua, length_error);
        lua_setfield(lua, metatable, "__len");
        add_arith(lua, metatable);
        lua_pushliteral(lua, "locked");
        lua_setfield(lua, metatable, "__metatable");
        push_sample();
        lua_pushvalue(lua, metatable);
        lua_setmetatable(lua, -2);
        lua_settop(lua, metatable - 1);
    };
    install([lua] { lua_pushnil(lua); });
    install([lua] { lua_pushboolean(lua, 0); });
    install([lua] { lua_pushnumber(lua, 0); });
    install([lua] { lua_pushcfunction(lua, call_error); });
    install([lua] { lua_pushthread(lua); });
    // Strings keep their methods; only arithmetic and concatenation with other types fail.
    lua_pushliteral(lua, "");
    lua_getmetatable(lua, -1);
    add_arith(lua, lua_gettop(lua));
    lua_pop(lua, 2);
}

}  // namespace detail
}  // namespace luau
