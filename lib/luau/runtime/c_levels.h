#pragma once
// Luau's C levels (internal to lib/luau/runtime). Luau counts the calls it makes from its C
// stack (a metamethod's call, a native function's call back into scripts, a resume, an error
// handler's call) and bounds them: the call that takes the count to 200 fails with "C stack
// overflow", and inside an error handler, which runs past that, the one that takes it to 225
// with "error in error handling". A Lua call of a Lua function is no C level. The runtime keeps
// that count (less the script's own level, at which Luau's count stands at one) in the
// wrappers' `nesting` (lib_wrappers.cpp).
//
// The functions that the front end writes as metamethods count a level at every entry, as
// they cannot tell cheaply how they were called: a plain call of one (a metamethod that calls
// itself by name) counts where Luau's does not. Where a count reaches the bound, the frames
// are read first: a counted function's frame whose call was no metamethod's (LuaJIT names a
// frame that an instruction called for its metamethod "metamethod", compiled or not) gives
// its level back, and only then does the bound hold (inside an error handler, only where the
// count reaches the hard bound, so that the handler's own calls read no frames until then).
// Each counted frame keeps the count it entered at in its `__luau_d` local, which it sets back
// as it returns: a frame read once keeps it as -1 - count, so that a later reading stops there
// (every frame below it was read with it), and the frames above a level given back have theirs
// lowered by it.

extern "C" {
#include <lua.h>
}

namespace luau::detail {

/// The first level that fails with "C stack overflow" (Luau's 200), and the first one inside
/// an error handler that fails with "error in error handling" (Luau's 225).
inline constexpr int k_c_level_limit = 199;
inline constexpr int k_handler_level_limit = 224;

/// Gives back the levels of counted frames of the running thread that no metamethod's call
/// made, lowering the count and the levels the frames above keep; returns how many.
int settle_c_levels(lua_State* lua);

/// The slow path of a counted function's entry, from the wrappers' `enter` (levels: 0 this, 1
/// `enter`, 2 the counted function), where the level would fail: settles the count, then
/// enters the level when a metamethod's call made the function. Returns the value its
/// `__luau_d` keeps and 0, or 1 ("C stack overflow") or 2 ("error in error handling"), the
/// failed level then being the count, as in Luau.
int enter_counted_deep(lua_State* lua);

}  // namespace luau::detail
