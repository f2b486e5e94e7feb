// Sandbox replacements of standard library entries, and `log`.

#include "dravo/dravo-script/host/sandbox.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/kept_memory.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/number_text.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

// Builds the restricted globals that script code sees. Installation clears the unsafe globals and
// then puts new `os` and `math` tables over the standard ones, reading what it needs from the old
// tables first. The natives keep no globals of their own: `random` finds the lent world through
// the Lua state, while `log` and the deterministic clock hold the shared `ScriptState`. Text that
// `log` builds is charged as it grows and ends in `log_lines`, which the step empties.
int restricted_collectgarbage(lua_State* lua) {
    // Nil, a missing argument and a number skip the type check and are left to the comparison with
    // "count"; every other type that is not a string raises a type error here.
    if (!lua_isnoneornil(lua, 1) && lua_type(lua, 1) != LUA_TNUMBER) {
        luaL_checktype(lua, 1, LUA_TSTRING);
    }
    if (text_bytes(lua, 1) != "count") {
        raise_error(lua, "collectgarbage: only \"count\" is available");
    }
    // The heap size comes in two parts, whole kilobytes and the bytes left over, so 3 and 512 make
    // 3584 bytes and the script receives 3.5.
    double bytes = static_cast<double>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024.0 +
                   static_cast<double>(lua_gc(lua, LUA_GCCOUNTB, 0));
    lua_pushnumber(lua, bytes / 1024.0);
    return 1;
}

std::optional<double> optional_number(lua_State* lua, int index) {
    if (lua_isnoneornil(lua, index)) return std::nullopt;
    return luaL_checknumber(lua, index);
}

int world_random(lua_State* lua) {
    std::optional<double> m = optional_number(lua, 1);
    std::optional<double> n = optional_number(lua, 2);
    if (!m && n) raise_error(lua, "math.random: missing m");
    std::optional<std::pair<double, double>> interval;
    // Both bounds are rounded down before the check, so `random(2.9, 5.2)` draws from 2 to 5.
    if (m && n) interval = std::pair{std::floor(*m), std::floor(*n)};
    // A single argument is the upper bound: `random(6)` draws from 1 to 6, and `random(0)` gives
    // the interval 1 to 0, which the next check rejects.
    if (m && !n) interval = std::pair{1.0, std::floor(*m)};
    // A NaN or infinite bound gives no interval of whole numbers to draw from.
    if (interval && !(std::isfinite(interval->first) && std::isfinite(interval->second) &&
                      interval->second >= interval->first)) {
        raise_error(lua, "math.random: interval is empty");
    }
    // The world is looked up only after the arguments passed, so a rejected call never advances
    // the generator.
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) {
        raise_error(lua, "{}", k_world_not_lent);
    }
    std::uint64_t output = morva::world::next_random(*world);
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53; u is at
    // least 0 and always below 1.
    double u = static_cast<double>(output >> 11) * 0x1.0p-53;
    if (!interval) {
        lua_pushnumber(lua, u);
    } else {
        auto [low, high] = *interval;
        // Counts the whole numbers in the interval. For 1 to 6 the span is 6, and u = 0.5 gives
        // floor(3) + 1 = 4. Two finite bounds of huge size can still overflow the span to
        // infinity, and then the draw interpolates between them instead.
        double span = high - low + 1;
        double drawn =
            std::isfinite(span) ? std::floor(span * u) + low : std::floor(low * (1 - u) + high * u);
        // With large bounds the rounding of doubles can carry the result past an end, so it is
        // clamped to the interval.
        lua_pushnumber(lua, std::min(std::max(drawn, low), high));
    }
    return 1;
}

// The text of one `log` argument; raises when it cannot be made.
void append_log_text(lua_State* lua, int index, const luau::Ref& tostring, std::string& out) {
    switch (lua_type(lua, index)) {
        case LUA_TNIL:
            out += "nil";
            return;
        case LUA_TBOOLEAN:
            out += lua_toboolean(lua, index) ? "true" : "false";
            return;
        case LUA_TNUMBER:
            out += base::number_text(lua_tonumber(lua, index));
            return;
        case LUA_TSTRING: {
            if (!charged_append_utf8(lua, text_bytes(lua, index), out)) {
                raise_error(lua, "log: argument is not valid UTF-8");
            }
            return;
        }
        default:
            break;
    }
    // Tables, functions and other types go through the `tostring` captured when the log function
    // was made, so a script that later replaces the global does not change this call. An error
    // raised inside it leaves through `log`.
    luau::push_ref(lua, tostring);
    lua_pushvalue(lua, index);
    lua_call(lua, 1, 1);
    if (lua_type(lua, -1) != LUA_TSTRING) raise_error(lua, "log: tostring did not give a text");
    charged_append(lua, text_bytes(lua, -1), out);
    // The result is popped only after its bytes were appended, because its stack slot is what
    // keeps the string alive.
    lua_pop(lua, 1);
}

// Pops the top value into the global `name` with a raw set.
void set_raw_global(lua_State* lua, const char* name) {
    lua_pushstring(lua, name);
    // The raw set expects the key below the value, so the name is moved under the value the caller
    // pushed.
    lua_insert(lua, -2);
    lua_rawset(lua, LUA_GLOBALSINDEX);
}

}  // namespace

void install_sandbox_libraries(lua_State* lua, std::shared_ptr<ScriptState> state) {
    for (const char* name : luau::k_unsafe_globals) {
        lua_pushnil(lua);
        set_raw_global(lua, name);
    }
    lua_pushcfunction(lua, restricted_collectgarbage);
    set_raw_global(lua, "collectgarbage");

    // os: clock alone, counted in budget checks in deterministic mode.
    lua_getglobal(lua, "os");
    lua_getfield(lua, -1, "clock");
    int luau_clock = lua_gettop(lua);
    lua_createtable(lua, 0, 1);
    if (state->deterministic) {
        luau::push_function(lua, [state](lua_State* l) {
            auto now = state->lua->cpu_time();
            lua_pushnumber(l, static_cast<double>(now.count()) / 1e9);
            return 1;
        });
    } else {
        // Pushes a copy of the original function, because setting the field pops the value while
        // the original must stay at its index until the final pop.
        lua_pushvalue(lua, luau_clock);
    }
    lua_setfield(lua, -2, "clock");
    set_raw_global(lua, "os");
    lua_pop(lua, 2);

    // math: a copy of Luau's with the world-random `random` and without `randomseed`.
    lua_getglobal(lua, "math");
    int luau_math = lua_gettop(lua);
    lua_newtable(lua);
    const int copy = lua_gettop(lua);
    // The changes below are made to this copy, so the table Luau itself made keeps its entries.
    copy_entries(lua, luau_math, copy);
    lua_pushnil(lua);
    lua_setfield(lua, -2, "randomseed");
    lua_pushcfunction(lua, world_random);
    lua_setfield(lua, -2, "random");
    set_raw_global(lua, "math");
    lua_pop(lua, 1);
}

void push_log_function(lua_State* lua, std::string prefix, std::shared_ptr<ScriptState> state) {
    // Looked up now, not at each call, so `tostring` must still be the intended one when the log
    // function is made.
    lua_getglobal(lua, "tostring");
    luau::Ref tostring = luau::ref_at(lua, -1);
    lua_pop(lua, 1);
    luau::push_function(lua, [prefix = std::move(prefix), state = std::move(state),
                              tostring = std::move(tostring)](lua_State* l) {
        std::string line = prefix;
        int count = lua_gettop(l);
        for (int i = 1; i <= count; ++i) {
            if (i > 1) line += ' ';
            append_log_text(l, i, tostring, line);
        }
        // The line waits for the end of the step, outside the script's heap.
        queue_kept_bytes(l, *state, "log", sizeof(std::string) + line.size());
        // Moved only after its size was counted above. With the prefix "main: ", `log("a", nil,
        // true)` queues "main: a nil true".
        state->log_lines.push_back(std::move(line));
        return 0;
    });
}

}  // namespace dravo::script
