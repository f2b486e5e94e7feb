// pcall, xpcall and the coroutine functions as Luau has them: errors they catch carry Luau's
// wording, and coroutines can be closed. Written in Lua so that yields pass through them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lib/luau/runtime/c_levels.h"
#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/frames.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau {
namespace {

// The function of a coroutine that coroutine.wrap makes: it calls the script's function and then
// `finish` with its results; `keep` takes the thread once a script has it (see `running`). A
// chunk of its own, as the frame sits below the script's function at the bottom of the
// coroutine: a position that names it (an error raised for the level below the script's
// function) is none.
constexpr const char* k_coroutine_start = R"lua(
return function(f, finish, keep)
    return function(...)
        local _ = keep
        return finish(f(...))
    end
end
)lua";

constexpr const char* k_wrappers = R"lua(
local reword, closed, failed, typeof, refine_at, refine_thread, recover, make_start, hand_out,
      handed, settle_levels, enter_deep, c_limit, handler_limit, budget, find = ...
-- The state's budget counter (joined after the load): a protected call meets a spent budget
-- before it calls, as a call of emitted code does, so that a script that caught the budget's
-- error cannot go on calling through pcall.
local __luau_c = 0
local raw_xpcall, raw_pcall, error = xpcall, pcall, error
local co = coroutine
local raw_resume, raw_status, raw_create = co.resume, co.status, co.create
local raw_wrap, raw_yield = co.wrap, co.yield

-- Every resume runs on the C stack of its resumer: nesting is bounded as Luau bounds it (the
-- count of C levels, see c_levels.h: Luau's count less the script's own level). The
-- count goes up by one for each resume and down by one for each yield (this runtime's yields
-- all count, the native one too) and at the end of a coroutine; every place that catches an
-- error or sees a resume return sets it back to what it was there before, so that a resume or
-- a yield that failed half way leaves no trace.
local nesting = 0

-- The level that a call from the C stack takes: where it would fail (at the bound, or at the
-- hard one inside a handler), the levels of counted functions that were called plainly are
-- given back first (settle_levels lowers `nesting`).
local function call_level()
    local level = nesting + 1
    if level == c_limit or level >= handler_limit then
        settle_levels()
        level = nesting + 1
    end
    return level
end

-- Whether a resume from here is refused: Luau's resume fails where its count already stands
-- at the bound (200 nested resumes).
local function resume_refused()
    if nesting < c_limit then return false end
    settle_levels()
    return nesting >= c_limit
end

-- Sets the count back once a call that counted a level of its own is done.
local function restored(saved, ...)
    nesting = saved
    return ...
end

local type, select = type, select

-- Makes no new string: near the memory limit it must not allocate.
local function is_overflow(message)
    return type(message) == "string" and find(message, "stack overflow", -14, true) ~= nil
end

local sub = string.sub
local function is_c_overflow(message)
    return find(message, "C stack overflow", -16, true) ~= nil
end

-- Past a stack overflow the stack stays at its overflow size until a collection shrinks it,
-- once the protected call has unwound.
local function recovered(message)
    if is_overflow(message) then recover() end
    return message
end

-- The message a handler was given last: past a stack overflow the handler may find no room for
-- the calls it makes, and LuaJIT then answers "error in error handling" instead.
local last_failure = nil

-- How many xpcall handlers run: while one runs, LuaJIT answers every error that a handler
-- would see with "error in error handling", so protected calls inside take no handler.
local handling = 0

local function settle(saved, ok, ...)
    if ok then return true, ... end
    local message = ...
    -- A stack that overflows in a handler that runs past the C stack's bound (the count of
    -- nested calls is still past it there) has gone past the handlers' share of it.
    local past_bound = nesting >= c_limit and is_overflow(message)
    if past_bound then message = "error in error handling" end
    nesting = saved
    -- LuaJIT leaves the handler out, or no room for it to finish, only where compiled code
    -- that a recursion through metamethods ran went past the stack's end (a plain recursion
    -- enters it and reads its frames): Luau's C stack bounds such a recursion. The position,
    -- where LuaJIT gave one, stays.
    local unhandled = handling == 0 and not past_bound and
        (last_failure == nil or (message == "error in error handling" and is_overflow(last_failure)))
    if message == "error in error handling" and last_failure ~= nil then
        message = last_failure
    end
    if unhandled then
        if message == "error in error handling" then
            message = "C stack overflow"
        elseif is_overflow(message) and not is_c_overflow(message) then
            message = sub(message, 1, #message - 14) .. "C stack overflow"
        end
    end
    last_failure = nil
    return false, reword(recovered(message))
end

-- The handler reads the failing frame before the stack unwinds.
local function refine_failure(message)
    last_failure = message
    local refined = refine_at(message)  -- no tail call: the failing frame is two below
    return refined
end

pcall = function(...)
    if __luau_c < 0 then __luau_c = budget() end
    local f = ...
    if f == nil and select("#", ...) == 0 then error("missing argument #1", 2) end
    if handling > 0 then
        -- Inside a handler every protected call is a call from the C stack (Luau's fast path
        -- is for yieldable code alone): a level, whose failure the call gives as its error.
        local level = call_level()
        if level == c_limit then return false, "C stack overflow" end
        if level >= handler_limit then return false, "error in error handling" end
        nesting = level
        return restored(level - 1, settle(level - 1, raw_pcall(...)))
    end
    return settle(nesting, raw_xpcall(f, refine_failure, select(2, ...)))
end

-- A handler that fails is never entered again: LuaJIT would call it for its own error, and
-- again for that one, as deep as the C stack allows.
local handler_failed = {}
local function settle_x(saved, saved_handling, ok, ...)
    if ok then return true, ... end
    nesting = saved
    handling = saved_handling
    if (...) == handler_failed then return false, "error in error handling" end
    return false, recovered((...)), select(2, ...)
end

xpcall = function(...)
    if __luau_c < 0 then __luau_c = budget() end
    local f, handler = ...
    if type(handler) ~= "function" then
        if select("#", ...) < 2 then
            error("missing argument #2 to 'xpcall' (function expected)", 2)
        end
        error("invalid argument #2 to 'xpcall' (function expected, got " .. typeof(handler) ..
              ")", 2)
    end
    local entered = false
    local function handle(message)
        if entered then return handler_failed end
        entered = true
        local refined = reword(refine_at(message))
        -- The handler is a call from the C stack, on top of the one that failed (a failure
        -- here is the handler's).
        local level = call_level()
        nesting = level
        if level == c_limit then error("C stack overflow", 0) end
        if level >= handler_limit then error("error in error handling", 0) end
        handling = handling + 1
        local result = handler(refined)
        handling = handling - 1
        entered = false
        return result
    end
    if handling > 0 then
        -- Inside a handler, a level of its own as pcall's.
        local level = call_level()
        if level == c_limit then return false, "C stack overflow" end
        if level >= handler_limit then return false, "error in error handling" end
        nesting = level
        return restored(level - 1, settle_x(level - 1, handling, raw_xpcall(f, handle,
                                                                           select(3, ...))))
    end
    return settle_x(nesting, handling, raw_xpcall(f, handle, select(3, ...)))
end

-- Argument errors name the library function, never these wrappers: `count` arguments came.
local function expect(count, value, kind, name)
    if type(value) ~= kind then
        if count == 0 then
            error("missing argument #1 to '" .. name .. "' (" .. kind .. " expected)", 3)
        end
        error("invalid argument #1 to '" .. name .. "' (" .. kind .. " expected, got " ..
              typeof(value) .. ")", 3)
    end
end

local function status(thread)
    if closed[thread] then return "dead" end
    return raw_status(thread)
end

local function settle_resume(saved, thread, ok, ...)
    nesting = saved
    if ok then return true, ... end
    local message = reword(refine_thread(thread, (...)))
    -- LuaJIT refuses a coroutine that resumed another one as it refuses a running one.
    if message == "cannot resume running coroutine" and raw_status(thread) == "normal" then
        message = "cannot resume normal coroutine"
    end
    failed[thread] = message
    return false, message
end

local function resume(...)
    local thread = ...
    if type(thread) ~= "thread" then expect(select("#", ...), thread, "thread", "resume") end
    if closed[thread] then return false, "cannot resume dead coroutine" end
    if nesting >= c_limit and resume_refused() then return false, "C stack overflow" end
    local saved = nesting
    nesting = saved + 1
    return settle_resume(saved, thread, raw_resume(...))
end

-- The yield of a coroutine body's own level (see the front end's imports), where no metamethod's
-- frame or helper's can be below: LuaJIT's own, counted.
local function body_yield(...)
    nesting = nesting - 1
    return raw_yield(...)
end

co.status = function(...)
    local thread = ...
    expect(select("#", ...), thread, "thread", "status")
    return status(thread)
end
co.resume = resume
-- The function runs under LuaJIT's own wrap, which resumes without a frame of ours on the way
-- back and puts its caller's position in front of a string error, as Luau's does (the runtime
-- makes such errors exact from the coroutine's failing frame, which stays).
co.wrap = function(...)
    local f = ...
    expect(select("#", ...), f, "function", "wrap")
    local thread, level
    local function finish(...)
        nesting = level - 1
        return ...
    end
    -- Only coroutine.running hands the thread out, so only then can it be closed.
    local resume_body = raw_wrap(make_start(f, finish, function(running) thread = running end))
    return function(...)
        if thread ~= nil and closed[thread] then error("cannot resume dead coroutine", 2) end
        if nesting >= c_limit and resume_refused() then error("C stack overflow", 2) end
        level = nesting + 1
        nesting = level
        return resume_body(...)
    end
end
local raw_running = co.running
-- A thread is handed out once: hand_out walks its frames down to the bottom one.
co.running = function()
    local thread = raw_running()
    if thread ~= nil and not handed[thread] then
        handed[thread] = true
        hand_out(thread)
    end
    return thread
end
co.close = function(...)
    local thread = ...
    expect(select("#", ...), thread, "thread", "close")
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

-- `==` of two objects that may have an __eq of their own, for the front end's equality helper:
-- Luau calls __eq from its C stack, so a recursion through it ends at the nesting's bound
-- ("C stack overflow" at the script's line that compared) long before LuaJIT's stack would, and
-- the text never names the helper.
-- With a `handler` (the __eq of an object compared with itself) it calls that instead.
-- Luau's count of C levels stands at one in a script's own code, and the call that takes it to
-- 200 fails: from there a metamethod recursion runs 198 levels deep (one less inside a native
-- level or a coroutine), as every metamethod call below counts it. A level that fails stays
-- counted, as Luau's does: an error handler runs above it.
local function counted_eq(handler, a, b)
    local level = call_level()
    nesting = level
    if level == c_limit then error("C stack overflow", 3) end
    if level >= handler_limit then error("error in error handling", 0) end
    local equal
    if handler then
        equal = handler(a, b)
    else
        equal = a == b
    end
    nesting = nesting - 1
    return equal
end

-- A metamethod's call from a helper of the front end's (`__concat`, `__len`, `__idiv`), a
-- level of the same nesting: past the bound it fails at the script's frame `level` levels up.
local function counted_call(level, handler, a, b)
    local entered = call_level()
    nesting = entered
    if entered == c_limit then error("C stack overflow", level) end
    if entered >= handler_limit then error("error in error handling", 0) end
    local result = handler(a, b)
    nesting = nesting - 1
    return result
end

-- The entry of a function that the front end writes as a metamethod which LuaJIT's VM calls
-- (`__index`, `__newindex`, arithmetic, ordering): a level of the nesting, failing at the line
-- that called it, which the function sets back with `leave` as it returns (an error is caught
-- where the count is set back anyway). It gives the count to set back. Where the level would
-- fail the frames are read (enter_deep, see c_levels.h): a function called plainly takes no
-- level, and one that was read keeps its count as -1 - count.
local function enter()
    local saved = nesting
    local level = saved + 1
    if level ~= c_limit and level < handler_limit then
        nesting = level
        return saved
    end
    local kept, failed = enter_deep()
    if failed == 1 then error("C stack overflow", 3) end
    if failed == 2 then error("error in error handling", 0) end
    return kept
end
local function leave(saved, ...)
    if saved < 0 then saved = -1 - saved end
    nesting = saved
    return ...
end

-- For the native side: the count (its one upvalue), the counted yield and equality, and the
-- counted metamethod calls.
return function() return nesting end, body_yield, counted_eq, counted_call, enter, leave
)lua";

int reword(lua_State* lua) {
    if (lua_type(lua, 1) != LUA_TSTRING) {
        lua_settop(lua, 1);
        return 1;
    }
    size_t length = 0;
    const char* text = lua_tolstring(lua, 1, &length);
    if (const std::string* expiry =
            detail::spent_budget_text(lua, std::string_view(text, length))) {
        lua_pushlstring(lua, expiry->data(), expiry->size());
        return 1;
    }
    // Rewording reads the text through and makes it again.
    charge(lua, Work::bytes(2 * length));
    std::string worded = detail::reword_error(std::string_view(text, length));
    lua_pushlstring(lua, worded.data(), worded.size());
    return 1;
}

// True when the frames of `thread` from LuaJIT's `level` down are all metamethods' calls (as
// the instruction that called each tells, compiled or not): a recursion through metamethods,
// each of which is a native call in Luau (its C stack).
bool metamethod_recursion(lua_State* thread, int level) {
    constexpr int recursion_depth = 100;
    detail::FrameWalker walker(thread);
    lua_Debug frame;
    for (int i = 0; i < level; ++i) {
        if (!walker.next(&frame)) return false;
    }
    for (int i = 0; i < recursion_depth; ++i) {
        if (!walker.next(&frame) || !lua_getinfo(thread, "n", &frame) ||
            frame.namewhat == nullptr || std::strcmp(frame.namewhat, "metamethod") != 0)
            return false;
    }
    return true;
}

// A stack overflow met as the budget function was called (the stack is full when a check of
// the deepest frame asks for the next count) has no position: LuaJIT raises it in the native
// frame it could not make. It takes the position of the script's frame that made the check, as
// an overflow at any other call of that frame has. Empty when the overflow is some other one.
std::string budget_call_overflow(lua_State* lua, lua_State* thread, int level,
                                 std::string_view overflow) {
    lua_Debug frame;
    if (overflow != "stack overflow" || !lua_getstack(thread, level, &frame) ||
        !lua_checkstack(lua, 2) || !lua_getinfo(thread, "f", &frame))
        return {};
    if (thread != lua) lua_xmove(thread, lua, 1);
    detail::push_budget_function(lua);
    const bool budget_call = lua_rawequal(lua, -1, -2) != 0;
    lua_pop(lua, 2);
    if (!budget_call || !lua_getstack(thread, level + 1, &frame) ||
        !lua_getinfo(thread, "Sl", &frame) || frame.currentline <= 0)
        return {};
    return detail::frame_source(frame) + ":" + std::to_string(frame.currentline) + ": " +
           std::string(overflow);
}

// The error value with LuaJIT's loose texts made exact, read from the failing frame at LuaJIT's
// `level` of `thread`; anything but a string comes back as it is.
int refine_in(lua_State* lua, lua_State* thread, int level, int message) {
    size_t length = 0;
    const char* text =
        lua_type(lua, message) == LUA_TSTRING ? lua_tolstring(lua, message, &length) : nullptr;
    // After a stack overflow there is no room to read the frame; a recursion through
    // metamethods ends where Luau's C stack would.
    if (text == nullptr || std::string_view(text, length).ends_with("stack overflow")) {
        std::string_view overflow(text == nullptr ? "" : text, length);
        if (std::string placed = budget_call_overflow(lua, thread, level, overflow);
            !placed.empty()) {
            lua_pushlstring(lua, placed.data(), placed.size());
            return 1;
        }
        const bool through_metamethods =
            overflow.ends_with(": stack overflow") && metamethod_recursion(thread, level);
        // The stack may end in a function of the runtime's that a script's frame called (a
        // counted function's entry): the position is the script's.
        if (!through_metamethods && !overflow.starts_with("[luau ")) {
            lua_pushvalue(lua, message);
            return 1;
        }
        std::string worded(overflow);
        if (through_metamethods) worded.replace(worded.size() - 14, 14, "C stack overflow");
        if (worded.starts_with("[luau ")) worded = detail::refine_error(lua, thread, level, worded);
        lua_pushlstring(lua, worded.data(), worded.size());
        return 1;
    }
    std::string refined = detail::refine_error(lua, thread, level, std::string_view(text, length));
    lua_pushlstring(lua, refined.data(), refined.size());
    return 1;
}

// Called from the Lua handlers of pcall and xpcall: the failing frame is two below.
int refine_at(lua_State* lua) { return refine_in(lua, lua, 2, 1); }

// For a coroutine that failed: its failing frame is its top one.
int refine_thread(lua_State* lua) {
    lua_State* thread = lua_tothread(lua, 1);
    if (thread == nullptr) {
        lua_pushvalue(lua, 2);
        return 1;
    }
    if (lua_type(lua, 2) == LUA_TSTRING)
        detail::remember_failure_line(lua, thread, lua_tostring(lua, 2));
    return refine_in(lua, thread, 0, 2);
}

// Luau cannot yield out of a metamethod (LuaJIT can): true when a metamethod's frame lies below
// the running native function in its coroutine, or one of the helpers that call metamethods for
// the emitted code (__len, __concat, __iter ...). A plain call's frame is told by its function
// alone, where the walk reads it.
bool across_metamethod(lua_State* lua) {
    const std::vector<const void*>& helpers = detail::impl_of(lua).helper_functions;
    // Most functions lie outside the span of addresses that the helpers (all made when the
    // state opened) take: those need no search.
    const auto address = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t lowest = helpers.empty() ? 1 : address(helpers.front());
    const std::uintptr_t highest = helpers.empty() ? 0 : address(helpers.back());
    const auto helper = [&](const void* function) {
        return address(function) >= lowest && address(function) <= highest &&
               std::binary_search(helpers.begin(), helpers.end(), function);
    };
    detail::FrameWalker frames(lua);
    // Most yields come straight from a coroutine's own function: two frames, no metamethod's.
    if (const void* caller = frames.sole_plain_caller(); caller != nullptr && !helper(caller))
        return false;
    lua_Debug frame;
    // The top frame is the native function's own: called plainly, it is no helper.
    bool top = true;
    while (frames.next(&frame)) {
        bool refused = false;
        if (!frames.maybe_metamethod() && frames.function() != nullptr) {
            refused = !top && helper(frames.function());
        } else {
            // Only a frame with a continuation link can be a metamethod's: the name, which
            // tells, is read for those alone.
            bool named = frames.maybe_metamethod();
            if (!lua_getinfo(lua, named ? "Sn" : "S", &frame)) break;
            // LuaJIT names a function that an instruction called for its metamethod
            // "metamethod" (a call that compiled code stitched to a native function is a plain
            // call).
            bool metamethod = named && frame.namewhat != nullptr &&
                              std::strcmp(frame.namewhat, "metamethod") == 0;
            bool helper =
                frame.source != nullptr && (std::strcmp(frame.source, "=[luau prelude]") == 0 ||
                                            std::strcmp(frame.source, "=[luau length]") == 0);
            refused = metamethod || helper;
        }
        if (refused) return true;
        top = false;
    }
    return false;
}

// coroutine.yield: refused across a metamethod, as Luau refuses it.
int coroutine_yield(lua_State* lua) {
    if (across_metamethod(lua)) {
        lua_pushliteral(lua, "attempt to yield across metamethod/C-call boundary");
        lua_error(lua);
    }
    detail::add_resume_nesting(lua, -1);
    return lua_yield(lua, lua_gettop(lua));
}

// Whether a metamethod's frame lies below the caller (see coroutine.isyieldable).
int in_metamethod(lua_State* lua) {
    lua_pushboolean(lua, across_metamethod(lua));
    return 1;
}

// coroutine.isyieldable: false where a yield would be refused (in a metamethod), as in Luau.
// LuaJIT's own answers from Lua (called from a native function it would always say no).
constexpr const char* k_isyieldable = R"lua(
local raw_isyieldable, in_metamethod = ...
return function()
    return raw_isyieldable() and not in_metamethod()
end
)lua";

// coroutine.running on a coroutine that coroutine.wrap made: its start function, at the bottom,
// learns the thread (through the `keep` it holds), so that its wrap function sees it closed.
int hand_out(lua_State* lua) {
    lua_State* thread = lua_tothread(lua, 1);
    if (thread == nullptr || !lua_checkstack(thread, 3)) return 0;
    lua_Debug frame;
    lua_Debug bottom;
    int level = 0;
    while (lua_getstack(thread, level, &frame)) {
        bottom = frame;
        ++level;
    }
    if (level == 0 || !lua_getinfo(thread, "Sf", &bottom)) return 0;
    bool start = bottom.source != nullptr &&
                 std::strcmp(bottom.source, detail::k_coroutine_start_source) == 0;
    const char* name = start ? lua_getupvalue(thread, -1, 1) : nullptr;
    if (name == nullptr || std::strcmp(name, "keep") != 0 || !lua_isfunction(thread, -1)) {
        lua_settop(thread, lua_gettop(thread) - (name == nullptr ? 1 : 2));
        return 0;
    }
    lua_remove(thread, -2);
    lua_pushthread(thread);
    lua_call(thread, 1, 0);
    return 0;
}

// After a protected call caught a stack overflow: LuaJIT keeps the stack at its overflow size
// (past which a second overflow could not be handled at all) until a collection shrinks it.
int recover(lua_State* lua) {
    lua_gc(lua, LUA_GCCOLLECT, 0);
    return 0;
}

// The wrappers' settling of the count at its bound (see c_levels.h).
int settle_levels(lua_State* lua) {
    detail::settle_c_levels(lua);
    return 0;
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
    impl_of(lua).closed_slot = luaL_ref(lua, LUA_REGISTRYINDEX);
    push_weak_table(lua);
    lua_getglobal(lua, "typeof");
    lua_pushcfunction(lua, refine_at);
    lua_pushcfunction(lua, refine_thread);
    lua_pushcfunction(lua, recover);
    if (luaL_loadbuffer(lua, k_coroutine_start, std::char_traits<char>::length(k_coroutine_start),
                        k_coroutine_start_source) != 0) {
        lua_error(lua);
    }
    lua_call(lua, 0, 1);
    lua_pushcfunction(lua, hand_out);
    push_weak_table(lua);
    lua_pushvalue(lua, -1);
    impl_of(lua).handed_slot = luaL_ref(lua, LUA_REGISTRYINDEX);
    lua_pushcfunction(lua, settle_levels);
    lua_pushcfunction(lua, enter_counted_deep);
    lua_pushinteger(lua, k_c_level_limit);
    lua_pushinteger(lua, k_handler_level_limit);
    push_budget_function(lua);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_find_key);
    lua_call(lua, 16, 6);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_meta_leave_key);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_meta_enter_key);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_counted_call_key);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_counted_eq_key);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_body_yield_key);
    impl_of(lua).nesting_slot = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (const char* name : {"pcall", "xpcall"}) {
        lua_getglobal(lua, name);
        join_budget_counter(lua, -1);
        lua_pop(lua, 1);
    }
    lua_getglobal(lua, "coroutine");
    lua_getfield(lua, -1, "yield");
    lua_setfield(lua, LUA_REGISTRYINDEX, k_raw_yield_key);
    set_function(lua, -1, "yield", coroutine_yield);
    if (luaL_loadbuffer(lua, k_isyieldable, std::char_traits<char>::length(k_isyieldable),
                        "=[luau runtime]") != 0) {
        lua_error(lua);
    }
    lua_getfield(lua, -2, "isyieldable");
    lua_pushcfunction(lua, in_metamethod);
    lua_call(lua, 2, 1);
    lua_setfield(lua, -2, "isyieldable");
    lua_pop(lua, 1);
}

namespace {

// Pushes the function whose one upvalue is the count; false, pushing nothing, before the
// wrappers opened.
bool push_nesting_holder(lua_State* lua) {
    const int slot = impl_of(lua).nesting_slot;
    if (slot == 0) return false;
    lua_rawgeti(lua, LUA_REGISTRYINDEX, slot);
    if (lua_isfunction(lua, -1)) return true;
    lua_pop(lua, 1);
    return false;
}

int held_nesting(lua_State* lua) {
    lua_getupvalue(lua, -1, 1);
    int count = static_cast<int>(lua_tointeger(lua, -1));
    lua_pop(lua, 1);
    return count;
}

void hold_nesting(lua_State* lua, int count) {
    lua_pushinteger(lua, count);
    lua_setupvalue(lua, -2, 1);
    lua_pop(lua, 1);
}

}  // namespace

int resume_nesting(lua_State* lua) {
    if (!push_nesting_holder(lua)) return 0;
    int count = held_nesting(lua);
    lua_pop(lua, 1);
    return count;
}

void set_resume_nesting(lua_State* lua, int count) {
    if (push_nesting_holder(lua)) hold_nesting(lua, count);
}

// One lookup of the holder for the read and the write: the checked yield calls this every time.
void add_resume_nesting(lua_State* lua, int change) {
    if (push_nesting_holder(lua)) hold_nesting(lua, held_nesting(lua) + change);
}

void enter_native_call(lua_State* lua, bool at_caller) {
    if (!push_nesting_holder(lua)) return;
    int level = held_nesting(lua) + 1;
    if (level == k_c_level_limit || level >= k_handler_level_limit) {
        lua_pop(lua, 1);
        settle_c_levels(lua);
        if (!push_nesting_holder(lua)) return;
        level = held_nesting(lua) + 1;
    }
    hold_nesting(lua, level);
    // Raised where the call would start: a native function's own call has no position in
    // front, a metamethod's call that a native makes for a script's operation the script's.
    if (level == k_c_level_limit) {
        if (at_caller) luaL_where(lua, 1);
        else lua_pushliteral(lua, "");
        lua_pushliteral(lua, "C stack overflow");
        lua_concat(lua, 2);
        lua_error(lua);
    }
    if (level >= k_handler_level_limit) {
        lua_pushliteral(lua, "error in error handling");
        lua_error(lua);
    }
}

void leave_native_call(lua_State* lua) { add_resume_nesting(lua, -1); }

const std::string* spent_budget_text(lua_State* lua, std::string_view message) {
    const auto& expired = impl_of(lua).budget.expired;
    if (!expired || !message.ends_with(*expired)) return nullptr;
    return &*expired;
}

}  // namespace detail
}  // namespace luau
