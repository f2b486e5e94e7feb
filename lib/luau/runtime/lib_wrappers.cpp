// pcall, xpcall and the coroutine functions as Luau has them: errors they catch carry Luau's
// wording, and coroutines can be closed. Written in Lua so that yields pass through them.

#include <string>

#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

constexpr const char* k_wrappers = R"lua(
local reword, closed, failed, typeof, budget_expiry = ...
local raw_pcall, raw_xpcall, error = pcall, xpcall, error
local co = coroutine
local raw_resume, raw_status, raw_create = co.resume, co.status, co.create

local function settle(ok, ...)
    if ok then return true, ... end
    return false, reword((...))
end

pcall = function(f, ...)
    return settle(raw_pcall(f, ...))
end

local type = type

-- A handler that fails is never entered again: LuaJIT would call it for its own error, and
-- again for that one, as deep as the C stack allows.
local handler_failed = {}
local function settle_x(ok, ...)
    if ok then return true, ... end
    if (...) == handler_failed then return false, "error in error handling" end
    return false, ...
end

xpcall = function(f, handler, ...)
    if type(handler) ~= "function" then
        error("invalid argument #2 to 'xpcall' (function expected, got " .. typeof(handler) ..
              ")", 2)
    end
    local entered = false
    return settle_x(raw_xpcall(f, function(message)
        if entered then return handler_failed end
        entered = true
        local result = handler(reword(message))
        entered = false
        return result
    end, ...))
end

-- Argument errors name the library function, never these wrappers.
local function expect(value, kind, name)
    if type(value) ~= kind then
        error("invalid argument #1 to '" .. name .. "' (" .. kind .. " expected, got " ..
              type(value) .. ")", 3)
    end
end

local function status(thread)
    if closed[thread] then return "dead" end
    return raw_status(thread)
end

-- Every resume runs on the C stack of its resumer: nesting is bounded as Luau bounds it.
local nesting, max_nesting = 0, 200

local function settle_resume(thread, ok, ...)
    nesting = nesting - 1
    if ok then return true, ... end
    local message = reword((...))
    failed[thread] = message
    return false, message
end

local function resume(thread, ...)
    expect(thread, "thread", "resume")
    if closed[thread] then return false, "cannot resume dead coroutine" end
    if nesting >= max_nesting then return false, "C stack overflow" end
    nesting = nesting + 1
    return settle_resume(thread, raw_resume(thread, ...))
end

-- A spent budget's own text passes through unchanged, with no position in front.
local function settle_wrap(ok, ...)
    nesting = nesting - 1
    if ok then return ... end
    local message = (...)
    if message ~= nil and message == budget_expiry() then error(message, 0) end
    error(reword(message), 2)
end

co.status = function(thread)
    expect(thread, "thread", "status")
    return status(thread)
end
co.resume = resume
co.wrap = function(f)
    expect(f, "function", "wrap")
    local thread = raw_create(f)
    return function(...)
        if closed[thread] then error("cannot resume dead coroutine", 2) end
        if nesting >= max_nesting then error("C stack overflow", 2) end
        nesting = nesting + 1
        return settle_wrap(raw_resume(thread, ...))
    end
end
co.close = function(thread)
    expect(thread, "thread", "close")
    local now = status(thread)
    if now ~= "suspended" and now ~= "dead" then
        error("cannot close " .. now .. " coroutine", 2)
    end
    closed[thread] = true
    local message = failed[thread]
    if message ~= nil then
        failed[thread] = nil
        return false, message
    end
    return true
end
)lua";

int reword(lua_State* lua) {
    if (lua_type(lua, 1) != LUA_TSTRING) {
        lua_settop(lua, 1);
        return 1;
    }
    size_t length = 0;
    const char* text = lua_tolstring(lua, 1, &length);
    std::string worded = detail::reword_error(std::string_view(text, length));
    lua_pushlstring(lua, worded.data(), worded.size());
    return 1;
}

// The text a spent budget raises, or nil while the budget is not spent.
int budget_expiry(lua_State* lua) {
    const auto& expired = detail::impl_of(lua).budget.expired;
    if (!expired) return 0;
    lua_pushlstring(lua, expired->data(), expired->size());
    return 1;
}

void push_weak_table(lua_State* lua) {
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushliteral(lua, "k");
    lua_setfield(lua, -2, "__mode");
    lua_setmetatable(lua, -2);
}

}  // namespace

namespace detail {

void open_wrappers(lua_State* lua) {
    if (luaL_loadbuffer(lua, k_wrappers, std::char_traits<char>::length(k_wrappers),
                        "=[luau runtime]") != 0) {
        lua_error(lua);
    }
    lua_pushcfunction(lua, reword);
    push_weak_table(lua);
    lua_pushvalue(lua, -1);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_closed_key);
    push_weak_table(lua);
    lua_getglobal(lua, "typeof");
    lua_pushcfunction(lua, budget_expiry);
    lua_call(lua, 5, 0);
}

}  // namespace detail
}  // namespace luau
