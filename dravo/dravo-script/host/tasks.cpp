// The task library's natives.

#include "dravo/dravo-script/host/tasks.h"

#include <fmt/format.h>

#include <vector>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/run.h"
#include "lib/luau/runtime/lua_api.h"

namespace dravo::script {
namespace {

constexpr const char* k_no_script = "task functions need a running script";

// The arguments from `first` on, for a later call. Texts are held by reference like tables, so
// what waits in the queue stays in the script's heap, under its memory limit, and a copy never
// doubles it.
std::vector<luau::Value> values_from(lua_State* lua, int first) {
    std::vector<luau::Value> values;
    for (int i = first; i <= lua_gettop(lua); ++i) {
        values.push_back(lua_type(lua, i) == LUA_TSTRING ? luau::Value(luau::ref_at(lua, i))
                                                          : luau::to_value(lua, i));
    }
    return values;
}

// Runs a spawned function at once inside the caller's resume; nothing of it reaches the caller.
// Returns the error text to raise in the caller, if any.
std::optional<std::string> spawn_now(ScriptState& state, lua_State* lua) {
    if (!state.current_script) return k_no_script;
    if (state.spawn_depth >= k_max_spawn_depth) {
        return fmt::format("task.spawn nested too deeply ({})", k_max_spawn_depth);
    }
    std::size_t script = *state.current_script;
    luau::Ref function = luau::ref_at(lua, 1);
    std::vector<luau::Value> args = values_from(lua, 2);
    ++state.spawn_depth;
    auto thread = state.lua->new_thread(function);
    if (!thread) {
        --state.spawn_depth;
        return thread.error().message;
    }
    auto result = state.lua->resume(*thread, args);
    settle_resume(state, script, *thread, result, true);
    --state.spawn_depth;
    return std::nullopt;
}

void check_function(lua_State* lua, int arg) { luaL_checktype(lua, arg, LUA_TFUNCTION); }

// task.delay (seconds, fn, ...) and task.every (seconds, fn).
int queue_later(lua_State* lua, ScriptState& state, bool repeat) {
    double seconds = luaL_checknumber(lua, 1);
    check_function(lua, 2);
    std::uint64_t ticks = seconds_to_ticks(seconds, state.tick_hz);
    luau::Ref function = luau::ref_at(lua, 2);
    TaskAction action = repeat ? TaskAction(EveryAction{std::move(function), ticks})
                               : TaskAction(CallAction{std::move(function), values_from(lua, 3)});
    std::optional<std::string> failure = schedule_task(state, ticks, std::move(action));
    if (failure) raise_error(lua, "{}", *failure);
    return 0;
}

}  // namespace

std::optional<std::string> schedule_task(ScriptState& state, std::uint64_t delay,
                                         TaskAction action) {
    if (!state.current_script) return k_no_script;
    schedule_at(state.tasks, saturating_add(state.tick, delay), *state.current_script,
                std::move(action));
    return std::nullopt;
}

void register_task_library(lua_State* lua, std::shared_ptr<ScriptState> state) {
    lua_createtable(lua, 0, 4);
    lua_getglobal(lua, "coroutine");
    lua_getfield(lua, -1, "yield");
    lua_setfield(lua, -3, "wait");
    lua_pop(lua, 1);

    luau::push_function(lua, [state](lua_State* l) {
        check_function(l, 1);
        std::optional<std::string> failure = spawn_now(*state, l);
        if (failure) {
            lua_pushlstring(l, failure->data(), failure->size());
            failure.reset();
            return lua_error(l);
        }
        return 0;
    });
    lua_setfield(lua, -2, "spawn");

    for (bool repeat : {false, true}) {
        luau::push_function(
            lua, [state, repeat](lua_State* l) { return queue_later(l, *state, repeat); });
        lua_setfield(lua, -2, repeat ? "every" : "delay");
    }

    lua_setglobal(lua, "task");
}

}  // namespace dravo::script
