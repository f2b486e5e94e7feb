/*
 * Converts Lua values to JSON recursively and builds the payload texts from them. Conversion of an
 * edit returns its errors as values, while the agent request raises them in Lua. An edit is turned
 * into JSON, parsed as an op and written out again, so the text that is sent has the op writer's
 * form and not the script's.
 */
#include "tools/tovlen-test/luau_json.h"

#include <cmath>
#include <map>
#include <set>

#include "dravo/dravo-agent/agent_request.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "lib/base/text.h"
#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "tools/tovlen-test/luau_views.h"

namespace tovlen_test {
namespace {

using nlohmann::json;

std::string number_name(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-inf" : "inf";
}

// `open` holds the tables on the path from the root to the current value. A table is taken out
// once it is finished, so using one table twice side by side is fine and only a table inside
// itself is refused. An error leaves the set as it is, since luau_to_json drops it.
std::expected<json, std::string> convert(lua_State* lua, int index, int depth,
                                         std::set<const void*>& open) {
    switch (lua_type(lua, index)) {
        case LUA_TNIL:
            return json(nullptr);
        case LUA_TBOOLEAN:
            return json(lua_toboolean(lua, index) != 0);
        case LUA_TNUMBER: {
            const double n = lua_tonumber(lua, index);
            if (!std::isfinite(n)) {
                return std::unexpected(
                    fmt::format("edit: {} is not a finite number", number_name(n)));
            }
            // Whole numbers become JSON integers: 3.0 gives 3, while 2.5 stays a float. The upper
            // bound is excluded because 2^63 doesn't fit in int64, and negative zero stays a float
            // because an integer can't hold its sign.
            if (std::floor(n) == n && n >= -9223372036854775808.0 && n < 9223372036854775808.0 &&
                !(n == 0 && std::signbit(n))) {
                return json(static_cast<std::int64_t>(n));
            }
            return json(n);
        }
        case LUA_TSTRING: {
            std::size_t size = 0;
            const char* text = lua_tolstring(lua, index, &size);
            const std::string_view view(text, size);
            // Checked here because json::dump throws on invalid UTF-8, and edit_op_json dumps the
            // result.
            if (!base::is_valid_utf8(view)) {
                return std::unexpected(
                    std::string("edit: a string that is not UTF-8 can't be part of an op"));
            }
            return json(std::string(view));
        }
        case LUA_TTABLE:
            break;
        default:
            return std::unexpected(
                fmt::format("edit: a {} can't be part of an op", luau::type_name(lua, index)));
    }
    const void* identity = lua_topointer(lua, index);
    if (open.contains(identity)) {
        return std::unexpected(
            std::string("edit: a table that contains itself can't be part of an op"));
    }
    // The root has depth 0, so 100 nested tables pass and the 101st is refused.
    if (depth >= max_json_depth) {
        return std::unexpected(fmt::format(
            "edit: tables nested deeper than {} levels can't be part of an op", max_json_depth));
    }
    luaL_checkstack(lua, 4, "edit: no stack left");
    open.insert(identity);
    // Made absolute because the pushes below would shift what a negative index refers to.
    const int table = index < 0 ? lua_gettop(lua) + index + 1 : index;
    const std::size_t n = lua_objlen(lua, table);
    std::size_t pairs = 0;
    bool string_keys = true;
    // Each walk below steps over every slot of the table, charged before it starts.
    luau::charge(lua, luau::Work::slots_of(lua, table));
    lua_pushnil(lua);
    while (lua_next(lua, table) != 0) {
        ++pairs;
        // lua_type leaves the key untouched. Converting a number key to a string in place would
        // confuse lua_next.
        if (lua_type(lua, -2) != LUA_TSTRING) string_keys = false;
        lua_pop(lua, 1);
    }
    json out;
    luau::charge(lua, luau::Work::slots_of(lua, table));
    // {10, 20} has length 2 and two pairs, so it becomes an array. {10, x = 1} has length 1 but
    // two pairs, and its number key is then refused. An empty table has length 0 and becomes an
    // empty object.
    if (n > 0 && n == pairs) {
        out = json::array();
        for (std::size_t i = 1; i <= n; ++i) {
            lua_rawgeti(lua, table, static_cast<int>(i));
            auto item = convert(lua, lua_gettop(lua), depth + 1, open);
            lua_pop(lua, 1);
            if (!item) return item;
            out.push_back(std::move(*item));
        }
    } else {
        if (!string_keys) return std::unexpected(std::string("edit: table keys must be strings"));
        out = json::object();
        lua_pushnil(lua);
        while (lua_next(lua, table) != 0) {
            auto item = convert(lua, lua_gettop(lua), depth + 1, open);
            if (!item) {
                // On an error both the key and the value come off the stack; on success only the
                // value does, because lua_next needs the key to go on.
                lua_pop(lua, 2);
                return item;
            }
            out[std::string(lua_tostring(lua, -2))] = std::move(*item);
            lua_pop(lua, 1);
        }
    }
    open.erase(identity);
    return out;
}

// The member `key` of the table at `index` as optional text; another kind raises the
// conversion error.
std::optional<std::string> optional_text_field(lua_State* lua, int index, const char* key) {
    lua_getfield(lua, index, key);
    std::optional<std::string> out;
    const int type = lua_type(lua, -1);
    // A number is taken as its text, so 12 gives "12". The conversion changes only the pushed
    // copy, not the script's table.
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        std::size_t size = 0;
        const char* text = lua_tolstring(lua, -1, &size);
        out = std::string(text, size);
    } else if (type != LUA_TNIL) {
        luaL_error(lua, "invalid value for field '%s' (string expected, got %s)", key,
                   luaL_typename(lua, -1));
    }
    lua_pop(lua, 1);
    return out;
}

}  // namespace

std::expected<json, std::string> luau_to_json(lua_State* lua, int index) {
    std::set<const void*> open;
    return convert(lua, index, 0, open);
}

std::expected<std::string, std::string> edit_op_json(lua_State* lua, int index) {
    auto value = luau_to_json(lua, index);
    if (!value) return std::unexpected(value.error());
    auto op = dravo::studio::op_from_json(value->dump());
    if (!op) return std::unexpected("edit: not an op: " + op.error());
    return dravo::studio::op_to_json(*op);
}

std::string agent_payload_from_luau(lua_State* lua, int index) {
    luaL_checktype(lua, index, LUA_TTABLE);
    namespace request = dravo::agent::request;
    // The first key present wins, in the order say, new_game, approve, cancel: {say = "hi", cancel
    // = true} is sent as a say.
    if (auto say = optional_text_field(lua, index, "say")) {
        return dravo::agent::agent_request_json(request::Say{*say, {}});
    }
    if (auto game = optional_text_field(lua, index, "new_game")) {
        return dravo::agent::agent_request_json(request::NewGame{*game});
    }
    lua_getfield(lua, index, "approve");
    if (!lua_isnil(lua, -1)) {
        if (!lua_istable(lua, -1)) {
            luaL_error(lua, "invalid value for field 'approve' (table expected, got %s)",
                       luaL_typename(lua, -1));
        }
        // An empty `approve` table is enough; the edits are then left unset.
        auto edits = optional_text_field(lua, lua_gettop(lua), "edits");
        lua_pop(lua, 1);
        return dravo::agent::agent_request_json(request::Approve{std::move(edits)});
    }
    lua_pop(lua, 1);
    lua_getfield(lua, index, "cancel");
    const bool cancel = lua_toboolean(lua, -1) != 0;
    lua_pop(lua, 1);
    // {cancel = false} counts as no request and ends in the error below.
    if (cancel) return dravo::agent::agent_request_json(request::Cancel{});
    raise_error(lua,
                "agent: expected {say = …}, {new_game = …}, {approve = {…}} or {cancel = true}");
}

}  // namespace tovlen_test
