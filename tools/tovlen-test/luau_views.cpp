/*
 * Moves values between scripts and the C++ side: the push functions build plain Lua tables from
 * world views, and the readers turn script values into targets, buttons and time limits. The
 * tables are copies, so one that a script keeps doesn't follow later views. An entity table made
 * here can be handed back as a command target, because command_target_from_luau looks for the same
 * netId field. Other helpers build error texts, record a failed expectation in the run or copy the
 * entities out of it.
 */
#include "tools/tovlen-test/luau_views.h"

#include <cmath>

#include "lib/base/float_narrow.h"
#include "lib/base/number_text.h"
#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"

namespace tovlen_test {

// Raises exactly the given text, whereas luaL_error, used here for wrong field types, puts the
// script position in front. Callers may end on this call without a return of their own.
void raise_error(lua_State* lua, std::string_view message) {
    lua_pushlstring(lua, message.data(), message.size());
    lua_error(lua);
    std::abort();  // lua_error does not return
}

void push_vector_table(lua_State* lua, float x, float y, float z) {
    lua_createtable(lua, 0, 3);
    lua_pushnumber(lua, x);
    lua_setfield(lua, -2, "x");
    lua_pushnumber(lua, y);
    lua_setfield(lua, -2, "y");
    lua_pushnumber(lua, z);
    lua_setfield(lua, -2, "z");
}

// Pushes exactly one value, which the rawset and rawseti calls after it count on. An unset
// optional id pushes nil, so such a field is absent from its component's table.
void push_field_value(lua_State* lua, const testctl::FieldValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                lua_pushboolean(lua, v);
            } else if constexpr (std::is_same_v<T, double>) {
                lua_pushnumber(lua, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                lua_pushlstring(lua, v.data(), v.size());
            } else if constexpr (std::is_same_v<T, testctl::Vec3Value>) {
                push_vector_table(lua, v.x, v.y, v.z);
            } else if constexpr (std::is_same_v<T, std::optional<std::uint32_t>>) {
                if (v) {
                    lua_pushnumber(lua, *v);
                } else {
                    lua_pushnil(lua);
                }
            } else {
                // Each list level keeps its table on the stack while its items are pushed, so room
                // is requested once per level.
                luaL_checkstack(lua, 4, "field list too deep");
                lua_createtable(lua, static_cast<int>(v.size()), 0);
                for (std::size_t i = 0; i < v.size(); ++i) {
                    push_field_value(lua, v[i]);
                    lua_rawseti(lua, -2, static_cast<int>(i + 1));
                }
            }
        },
        value.value);
}

void push_components_table(lua_State* lua, const std::vector<testctl::ComponentView>& list) {
    lua_createtable(lua, 0, static_cast<int>(list.size()));
    for (const testctl::ComponentView& component : list) {
        lua_createtable(lua, 0, static_cast<int>(component.fields.size()));
        for (const auto& [name, value] : component.fields) {
            lua_pushlstring(lua, name.data(), name.size());
            push_field_value(lua, value);
            lua_rawset(lua, -3);
        }
        lua_pushlstring(lua, component.name.data(), component.name.size());
        // rawset expects the key below the value, so the name is moved under the finished table.
        // Of two components with the same name, the later one stays.
        lua_insert(lua, -2);
        lua_rawset(lua, -3);
    }
}

void push_entity_table(lua_State* lua, const testctl::EntityView& entity) {
    lua_createtable(lua, 0, 5);
    lua_pushnumber(lua, entity.net_id);
    lua_setfield(lua, -2, "netId");
    // An unset scene id or name is left out of the table, so scripts read it as nil.
    if (entity.scene_id) {
        lua_pushlstring(lua, entity.scene_id->data(), entity.scene_id->size());
        lua_setfield(lua, -2, "sceneId");
    }
    if (entity.name) {
        lua_pushlstring(lua, entity.name->data(), entity.name->size());
        lua_setfield(lua, -2, "name");
    }
    push_vector_table(lua, entity.x, entity.y, entity.z);
    lua_setfield(lua, -2, "position");
    push_components_table(lua, entity.components);
    lua_setfield(lua, -2, "components");
}

namespace {

// The number under `key` of the table at `index` as a 32-bit float; raises the conversion
// error when it is missing or not a number.
float read_f32_field(lua_State* lua, int index, const char* key) {
    lua_getfield(lua, index, key);
    if (!lua_isnumber(lua, -1)) {
        luaL_error(lua, "invalid value for field '%s' (number expected, got %s)", key,
                   luaL_typename(lua, -1));
    }
    const float value = base::narrow_to_f32(lua_tonumber(lua, -1));
    lua_pop(lua, 1);
    return value;
}

std::optional<float> optional_f32_field(lua_State* lua, int index, const char* key) {
    lua_getfield(lua, index, key);
    std::optional<float> out;
    // Only a real number counts: the string "1" reads as missing here, while read_f32_field
    // accepts it through lua_isnumber.
    if (lua_type(lua, -1) == LUA_TNUMBER) out = base::narrow_to_f32(lua_tonumber(lua, -1));
    lua_pop(lua, 1);
    return out;
}

}  // namespace

// Gives the 1-based index of the entry nearest to the point on the x-z plane, ignoring height, or
// nothing for an empty array. An entry without a `position` table raises an error.
std::optional<int> nearest_entity(lua_State* lua, float x, float z, int array) {
    std::optional<int> best;
    float best_distance = 0;
    const int count = static_cast<int>(lua_objlen(lua, array));
    luau::charge(lua, luau::Work::slots_of(lua, array));
    for (int index = 1; index <= count; ++index) {
        lua_rawgeti(lua, array, index);
        const int entity = lua_gettop(lua);
        lua_getfield(lua, entity, "position");
        if (!lua_istable(lua, -1)) {
            luaL_error(lua, "invalid value for field 'position' (table expected, got %s)",
                       luaL_typename(lua, -1));
        }
        const int position = lua_gettop(lua);
        const float dx = read_f32_field(lua, position, "x") - x;
        const float dz = read_f32_field(lua, position, "z") - z;
        lua_pop(lua, 2);
        // The squared distance is enough for comparing. On a tie the earlier entry stays: seen
        // from (0, 0), the points (3, 4) and (0, 5) both give 25, and the first is kept.
        const float distance = dz * dz + dx * dx;
        if (!best || distance < best_distance) {
            best = index;
            best_distance = distance;
        }
    }
    return best;
}

std::optional<testctl::CommandTarget> command_target_from_luau(lua_State* lua, int index) {
    if (!lua_istable(lua, index)) return std::nullopt;
    lua_getfield(lua, index, "netId");
    if (lua_type(lua, -1) == LUA_TNUMBER) {
        const double id = lua_tonumber(lua, -1);
        lua_pop(lua, 1);
        // The range is checked before the cast, which is undefined for values that don't fit. A
        // netId of -1 or 1.5 isn't taken as an id, and the table is then tried as a point.
        if (id >= 0 && id <= 4294967295.0 && std::floor(id) == id) {
            return testctl::TargetEntity{static_cast<std::uint32_t>(id)};
        }
    } else {
        lua_pop(lua, 1);
    }
    const auto x = optional_f32_field(lua, index, "x");
    const auto y = optional_f32_field(lua, index, "y");
    const auto z = optional_f32_field(lua, index, "z");
    if (x && y && z) return testctl::TargetPoint{*x, *y, *z};
    return std::nullopt;
}

std::expected<testctl::PressButton, std::string> press_button_from_name(std::string_view name) {
    if (name == "primary") return testctl::PressButton::Primary;
    if (name == "interact") return testctl::PressButton::Interact;
    if (name == "jump") return testctl::PressButton::Jump;
    return std::unexpected(
        fmt::format("press: unknown button '{}' (primary, interact or jump)", name));
}

Clock::duration seconds_to_duration(double seconds) {
    // Written as a negation so that NaN gives zero too, like zero and negative numbers.
    if (!(seconds > 0)) return Clock::duration::zero();
    // The cap of one day also catches infinity and keeps the nanosecond count at 8.64e13 or less,
    // well within int64. For example, 1.5 becomes 1500000000 ns.
    const double capped = std::min(seconds, 86400.0);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(capped * 1e9))));
}

Clock::duration timeout_option(lua_State* lua, int index, double default_seconds) {
    // A missing options table and a missing `timeout` both give the default, while an explicit 0
    // or negative number gives a zero limit.
    if (!lua_istable(lua, index)) return seconds_to_duration(default_seconds);
    lua_getfield(lua, index, "timeout");
    if (lua_isnil(lua, -1)) {
        lua_pop(lua, 1);
        return seconds_to_duration(default_seconds);
    }
    if (!lua_isnumber(lua, -1)) {
        luaL_error(lua, "invalid value for field 'timeout' (number expected, got %s)",
                   luaL_typename(lua, -1));
    }
    const double seconds = lua_tonumber(lua, -1);
    lua_pop(lua, 1);
    return seconds_to_duration(seconds);
}

std::string connection_closed_error(std::string_view function, std::string_view text) {
    return fmt::format("{}: connection closed ({})", function, text);
}

std::string bad_pattern_error(std::string_view pattern, std::string_view error) {
    // Only the first line of the error is kept. Without a line break find returns npos and substr
    // takes the whole text; with CR LF ends the leftover CR is cut off below.
    std::string_view first = error.substr(0, error.find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    return fmt::format("bad pattern '{}': {}", pattern, first);
}

std::string fail_expectation(TestRun& run, const std::string& pattern, const std::string& reason) {
    log_test_event(run, "script", "expect",
                   {{"pass", false}, {"pattern", pattern}, {"reason", reason}});
    // Only the earliest reason is kept for the run; later ones still get their log row and their
    // returned text.
    if (!run.first_failure) run.first_failure = reason;
    return "expectEvent: " + reason;
}

std::optional<std::vector<testctl::EntityView>> view_entities(RunCell& cell) {
    RunBorrow run(cell);
    if (!run) return std::nullopt;
    await_first_view(*run);
    // Copies the list, so it can be used after the borrow ends. With no view it is empty, which
    // differs from the nullopt of a run that is lent out.
    return run->latest_view.value_or(std::vector<testctl::EntityView>{});
}

std::string seconds_text(double seconds) {
    if (std::isnan(seconds)) return "NaN";
    return base::number_text(seconds);
}

std::string check_text(lua_State* lua, int index) {
    std::size_t size = 0;
    // Taking the length along keeps zero bytes inside the text. Numbers are accepted and
    // converted; other types raise an argument error.
    const char* text = luaL_checklstring(lua, index, &size);
    return std::string(text, size);
}

}  // namespace tovlen_test
