/*
 * Implements the functions of the script's `test` table. Each is a C closure that carries a
 * RunHandle as its first upvalue, and through it borrows the shared run with a RunBorrow; a borrow
 * that is refused raises reentry_error. Waiting functions loop over pumping the hub, checking
 * their condition, and sleeping for poll_interval. Where script code is called matters: waitUntil
 * gives the run back before calling its predicate, so the predicate may use the API, while
 * expectEvent keeps the run for its whole wait.
 */
#include "tools/tovlen-test/test_api.h"

#include <algorithm>
#include <thread>

#include "lib/luau/runtime/lua_api.h"
#include "tools/tovlen-test/luau_client.h"
#include "tools/tovlen-test/luau_views.h"

namespace tovlen_test {
namespace {

// The tag under which push_test_table stores the handle and handle_of looks it up; both must use
// the same one.
constexpr std::string_view handle_type = "TestRunHandle";

const RunHandle& handle_of(lua_State* lua) {
    // Dereferenced without a check because push_test_table gives this upvalue to every function it
    // registers. The reference points into the userdata, so it is good only while the closure is
    // alive.
    return *luau::to_userdata<RunHandle>(lua, lua_upvalueindex(1), handle_type);
}
RunCell& cell_of(lua_State* lua) { return *handle_of(lua); }

// Raises the error value on top of the stack again (a script function's error passes through).
[[noreturn]] void rethrow(lua_State* lua) {
    lua_error(lua);
    // Not reached, as lua_error does not return; it keeps the [[noreturn]] promise whatever
    // lua_error's declaration says.
    std::abort();
}

double seconds_of(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// An entity filter: all, by component name, or a predicate at a stack index.
struct Filter {
    enum Kind { All, Component, Predicate } kind = All;
    std::string component;
    // A stack index, not a reference: the filter is usable only within the API call that read it,
    // while the argument keeps its place.
    int predicate = 0;
};

// A missing or nil argument keeps everything. `index` must be absolute, since it is used again
// after values have been pushed and is stored for later in Filter::predicate.
Filter read_filter(lua_State* lua, int index) {
    Filter out;
    const int type = lua_type(lua, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return out;
    if (type == LUA_TFUNCTION) {
        out.kind = Filter::Predicate;
        out.predicate = index;
        return out;
    }
    if (type != LUA_TTABLE) raise_error(lua, "filter: give {component = …} or a function");
    lua_getfield(lua, index, "component");
    if (lua_isnil(lua, -1)) raise_error(lua, "filter: give {component = …}");
    if (lua_type(lua, -1) != LUA_TSTRING && lua_type(lua, -1) != LUA_TNUMBER) {
        luaL_error(lua, "invalid value for field 'component' (string expected, got %s)",
                   luaL_typename(lua, -1));
    }
    out.kind = Filter::Component;
    // A number is accepted as well, so {component = 5} looks for a component named "5".
    // lua_tostring converts only the copy on the stack, and the text is copied out before that
    // slot is popped.
    out.component = lua_tostring(lua, -1);
    lua_pop(lua, 1);
    return out;
}

// Pushes the array of the kept entity tables.
void push_filtered(lua_State* lua, const std::vector<testctl::EntityView>& list,
                   const Filter& filter) {
    // The size is only a reservation for the case that every entity is kept.
    lua_createtable(lua, static_cast<int>(list.size()), 0);
    const int array = lua_gettop(lua);
    int kept = 0;
    for (const testctl::EntityView& entity : list) {
        // Checked on the C++ side first, so no table is built for an entity that lacks the
        // component.
        if (filter.kind == Filter::Component &&
            std::none_of(entity.components.begin(), entity.components.end(),
                         [&](const auto& c) { return c.name == filter.component; })) {
            continue;
        }
        push_entity_table(lua, entity);
        if (filter.kind == Filter::Predicate) {
            // The call consumes the function and a second reference to the entity table. The first
            // reference stays beneath the result, ready to be stored or dropped.
            lua_pushvalue(lua, filter.predicate);
            lua_pushvalue(lua, -2);
            if (lua_pcall(lua, 1, 1, 0) != 0) rethrow(lua);
            const bool keep = lua_toboolean(lua, -1) != 0;
            lua_pop(lua, 1);
            if (!keep) {
                lua_pop(lua, 1);
                continue;
            }
        }
        // Takes the entity table off the stack. Counting only kept entities leaves no holes: if
        // the first and third of three are kept, they land at 1 and 2.
        lua_rawseti(lua, array, ++kept);
    }
}

// Hands out a copy of the entities, so a script's predicate can run over them without the run
// being borrowed.
std::vector<testctl::EntityView> entities_or_raise(lua_State* lua) {
    auto list = view_entities(cell_of(lua));
    if (!list) raise_error(lua, reentry_error);
    return std::move(*list);
}

int api_client(lua_State* lua) {
    const std::string name = check_text(lua, 1);
    const Clock::duration limit = timeout_option(lua, 2, 60);
    // Failures of the wait are collected here and raised after the block, once the run has been
    // given back.
    std::string error;
    {
        RunBorrow run(cell_of(lua));
        if (!run) raise_error(lua, reentry_error);
        const auto deadline = Clock::now() + limit;
        for (;;) {
            pump_hub(*run);
            // Looked at before the connection's end and the deadline, so a client already in the
            // list is found even on a closed connection, and a timeout of 0 still gets one look.
            if (std::find(run->clients.begin(), run->clients.end(), name) != run->clients.end()) {
                log_test_event(*run, "script", "client", {{"name", name}});
                break;
            }
            if (auto end = connection_end(*run)) {
                error = connection_closed_error("client", *end);
                break;
            }
            if (Clock::now() >= deadline) {
                error = fmt::format("client {} did not connect within {} s", name,
                                    seconds_text(seconds_of(limit)));
                break;
            }
            std::this_thread::sleep_for(poll_interval);
        }
    }
    if (!error.empty()) raise_error(lua, error);
    push_client(lua, name, handle_of(lua));
    return 1;
}

// The filter is read first, so a bad argument is reported without waiting for a first view.
int api_entities(lua_State* lua) {
    const Filter filter = read_filter(lua, 1);
    push_filtered(lua, entities_or_raise(lua), filter);
    return 1;
}

// Gives the first entity with this scene id, or nil; entities without a scene id are passed over.
int api_find(lua_State* lua) {
    const std::string scene_id = check_text(lua, 1);
    for (const testctl::EntityView& entity : entities_or_raise(lua)) {
        if (entity.scene_id && *entity.scene_id == scene_id) {
            push_entity_table(lua, entity);
            return 1;
        }
    }
    lua_pushnil(lua);
    return 1;
}

// Finds the origin (x, z) from the first argument, drops the origin's own entity, applies the
// filter and picks the nearest of the rest. The result is nil when nothing is left or when the
// given client has no entity.
int api_nearest(lua_State* lua) {
    float x = 0;
    float z = 0;
    std::optional<std::uint32_t> excluded;
    const int base = lua_gettop(lua);
    if (const ClientValue* client = to_client(lua, 1)) {
        const auto entity = client_entity(*client);
        // Two levels of optional: the outer one is empty when the run is lent out, the inner one
        // when the client has no entity.
        if (!entity) raise_error(lua, reentry_error);
        if (!*entity) {
            lua_pushnil(lua);
            return 1;
        }
        x = (*entity)->x;
        z = (*entity)->z;
        excluded = (*entity)->net_id;
    } else if (lua_type(lua, 1) == LUA_TUSERDATA) {
        // to_client has already turned this userdata down, so the check is called for the type
        // error it raises.
        luau::check_userdata<ClientValue>(lua, 1, client_type);
    } else if (lua_istable(lua, 1)) {
        lua_getfield(lua, 1, "position");
        // Stack index of the table holding the coordinates: the argument itself for {x, y, z}, or
        // its `position` table for an entity.
        int point = 1;
        if (!lua_isnil(lua, -1)) {
            if (!lua_istable(lua, -1)) {
                luaL_error(lua, "invalid value for field 'position' (table expected, got %s)",
                           luaL_typename(lua, -1));
            }
            point = lua_gettop(lua);
        }
        // y must be a number like the others, though only x and z are used.
        for (const char* key : {"x", "y", "z"}) {
            lua_getfield(lua, point, key);
            if (!lua_isnumber(lua, -1)) {
                luaL_error(lua, "invalid value for field '%s' (number expected, got %s)", key,
                           luaL_typename(lua, -1));
            }
            if (key[0] == 'x') x = static_cast<float>(lua_tonumber(lua, -1));
            if (key[0] == 'z') z = static_cast<float>(lua_tonumber(lua, -1));
            lua_pop(lua, 1);
        }
        lua_getfield(lua, 1, "netId");
        if (!lua_isnil(lua, -1)) {
            // A non-number becomes -1 and fails the range test. The range is tested before the
            // cast because casting a double outside it is undefined; the comparison after the cast
            // rejects fractions, as 3.5 becomes 3. NaN fails the first comparison.
            const double id = lua_isnumber(lua, -1) ? lua_tonumber(lua, -1) : -1;
            if (!(id >= 0 && id <= 4294967295.0 && static_cast<std::uint32_t>(id) == id)) {
                luaL_error(lua, "invalid value for field 'netId' (integer expected)");
            }
            excluded = static_cast<std::uint32_t>(id);
        }
        // Drops the values read above. With a single argument, `position` would otherwise sit at
        // index 2 and be taken for the filter.
        lua_settop(lua, base);
    } else {
        raise_error(lua, "nearest: from a client, an entity or {x, y, z}");
    }
    std::vector<testctl::EntityView> list = entities_or_raise(lua);
    // Without this an entity would find itself at distance 0. It happens before the filter, so a
    // predicate is not asked about the origin.
    if (excluded) {
        std::erase_if(list, [&](const auto& e) { return e.net_id == *excluded; });
    }
    const Filter filter = read_filter(lua, 2);
    push_filtered(lua, list, filter);
    const int array = lua_gettop(lua);
    const auto best = nearest_entity(lua, x, z, array);
    if (!best) {
        lua_pushnil(lua);
    } else {
        lua_rawgeti(lua, array, *best);
    }
    return 1;
}

// Returns the predicate's first truthy value as it is, not just true; in Luau 0 and "" are truthy
// too. The deadline is checked after the predicate, so even a timeout of 0 calls it once.
int api_wait_until(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TFUNCTION);
    const double given = luaL_optnumber(lua, 2, 10);
    const auto deadline = Clock::now() + seconds_to_duration(given);
    for (;;) {
        {
            std::string error;
            {
                // The borrow ends with this inner block, before the predicate runs. If it lasted
                // longer, a predicate calling test.find or test.entities would get reentry_error.
                RunBorrow run(cell_of(lua));
                if (!run) {
                    error = reentry_error;
                } else {
                    pump_hub(*run);
                    if (auto end = connection_end(*run)) {
                        error = connection_closed_error("waitUntil", *end);
                    }
                }
            }
            if (!error.empty()) raise_error(lua, error);
        }
        lua_pushvalue(lua, 1);
        if (lua_pcall(lua, 0, 1, 0) != 0) rethrow(lua);
        if (lua_toboolean(lua, -1)) return 1;
        lua_pop(lua, 1);
        if (Clock::now() >= deadline) {
            // Names the seconds as the script gave them, not the wait after clamping.
            raise_error(lua, fmt::format("waitUntil timed out after {} s", seconds_text(given)));
        }
        std::this_thread::sleep_for(poll_interval);
    }
}

int api_event_mark(lua_State* lua) {
    RunBorrow run(cell_of(lua));
    if (!run) raise_error(lua, reentry_error);
    // The number of events so far is also the index of the next one, which makes it a fitting
    // third argument for expectEvent.
    lua_pushnumber(lua, static_cast<double>(run->server_events.size()));
    return 1;
}

// The error value on top of the stack as text (popped).
std::string error_text_of(lua_State* lua) {
    std::string text;
    // lua_tostring gives null for values that are neither strings nor numbers, so an error raised
    // with a table is described by its type. The text is copied before the pop, after which the
    // pointer may dangle.
    if (const char* s = lua_tostring(lua, -1)) {
        text = s;
    } else {
        text = fmt::format("(error object is a {} value)", luaL_typename(lua, -1));
    }
    lua_pop(lua, 1);
    return text;
}

int api_expect_event(lua_State* lua) {
    const std::string pattern = check_text(lua, 1);
    const double given = luaL_optnumber(lua, 2, 10);
    // None and 0 differ: none starts at the end of the events known now, 0 at the very first.
    std::optional<std::size_t> since;
    if (!lua_isnoneornil(lua, 3)) {
        const double n = luaL_checknumber(lua, 3);
        // Written as a negation so that NaN is refused too. The cap on the next line keeps the
        // cast within range, and fractions are cut, so 2.7 counts as 2.
        if (!(n >= 0)) luaL_argerror(lua, 3, "non-negative integer expected");
        since = n >= 1e18 ? static_cast<std::size_t>(1e18) : static_cast<std::size_t>(n);
    }
    const Clock::duration limit = seconds_to_duration(given);
    lua_getglobal(lua, "string");
    if (!lua_istable(lua, -1)) luaL_error(lua, "global 'string' is not a table");
    lua_getfield(lua, -1, "find");
    if (!lua_isfunction(lua, -1)) luaL_error(lua, "string.find is not a function");
    // The function stays in this slot until the call returns, and the matcher copies it from there
    // for each text.
    const int matcher = lua_gettop(lua);

    // Calls the matcher on (text, pattern).
    const auto call = [&](const std::string& text) -> MatchResult {
        lua_pushvalue(lua, matcher);
        lua_pushlstring(lua, text.data(), text.size());
        lua_pushlstring(lua, pattern.data(), pattern.size());
        // Asks for one result only, since string.find gives a start position or nil. Both paths
        // leave the stack as they found it, so the matcher can be called any number of times.
        if (lua_pcall(lua, 2, 1, 0) != 0) return MatchResult{false, error_text_of(lua)};
        const bool matched = !lua_isnil(lua, -1);
        lua_pop(lua, 1);
        return MatchResult{matched, std::nullopt};
    };

    std::string error;
    std::optional<std::string> found;
    {
        RunBorrow run(cell_of(lua));
        if (!run) raise_error(lua, reentry_error);
        std::optional<std::string> reason;
        // A trial on the empty string reports most malformed patterns at once instead of after the
        // wait. One like "a[" can pass it, because matching stops at the missing "a"; its error
        // comes up on a later text and is handled as MatcherError below.
        if (auto checked = call(""); checked.error) {
            reason = bad_pattern_error(pattern, *checked.error);
        } else {
            // A mark beyond the list is cut to its end. With 8 events, a mark of 5 gives cursor 5,
            // while 20 or no mark gives 8.
            std::size_t cursor =
                since ? std::min(*since, run->server_events.size()) : run->server_events.size();
            const auto result = await_server_event(*run, cursor, call, limit);
            if (const auto* hit = std::get_if<EventFound>(&result)) {
                log_test_event(*run, "script", "expect",
                               {{"pass", true}, {"pattern", pattern}, {"text", hit->text}});
                found = hit->text;
            } else if (const auto* bad = std::get_if<MatcherError>(&result)) {
                reason = bad_pattern_error(pattern, bad->text);
            } else if (const auto* closed =
                           std::get_if<wait_end::ConnectionClosed>(&std::get<WaitEnd>(result))) {
                reason = "connection closed (" + closed->text + ")";
            } else {
                // An end of the wait other than a closed connection is reported as the time
                // running out.
                reason = fmt::format("no server event matching '{}' within {} s", pattern,
                                     seconds_text(given));
            }
        }
        // This also records the failure in the run, so the test fails even if the script catches
        // the error raised below.
        if (reason) error = fail_expectation(*run, pattern, *reason);
    }
    if (!error.empty()) raise_error(lua, error);
    // `found` is set here: each path without a hit sets a reason, and the error made from it has
    // been raised above.
    lua_pushlstring(lua, found->data(), found->size());
    return 1;
}

int api_screenshot_every(lua_State* lua) {
    const Clock::duration every = seconds_to_duration(luaL_optnumber(lua, 1, 2));
    RunBorrow run(cell_of(lua));
    if (!run) raise_error(lua, reentry_error);
    // Zero, negative and NaN arguments all arrive here as zero and turn the periodic shots off.
    if (every == Clock::duration::zero()) {
        run->shot_every.reset();
    } else {
        run->shot_every = every;
    }
    // Restarts the interval from this call, also when only its length changes.
    run->last_periodic_shot = Clock::now();
    return 0;
}

int api_log(lua_State* lua) {
    const std::string text = check_text(lua, 1);
    RunBorrow run(cell_of(lua));
    if (!run) raise_error(lua, reentry_error);
    log_test_event(*run, "script", "log", {{"text", text}});
    return 0;
}

}  // namespace

// Leaves the finished table on top of the stack for the caller to store.
void push_test_table(lua_State* lua, const RunHandle& run) {
    define_client_type(lua);
    constexpr std::pair<const char*, lua_CFunction> functions[] = {
        {"client", api_client},
        {"entities", api_entities},
        {"find", api_find},
        {"nearest", api_nearest},
        {"waitUntil", api_wait_until},
        {"eventMark", api_event_mark},
        {"expectEvent", api_expect_event},
        {"screenshotEvery", api_screenshot_every},
        {"log", api_log},
    };
    lua_createtable(lua, 0, static_cast<int>(std::size(functions)));
    for (const auto& [name, function] : functions) {
        // Each closure gets a handle userdata of its own, which lua_pushcclosure takes off the
        // stack as upvalue 1. The table is then at -2 again for lua_setfield.
        luau::push_userdata<RunHandle>(lua, handle_type, run);
        lua_pushcclosure(lua, function, 1);
        lua_setfield(lua, -2, name);
    }
}

}  // namespace tovlen_test
