#pragma once
// A walk down the frames of a thread in one pass. LuaJIT's lua_getstack walks from the top of
// the stack for every level it is asked for, so reading every level of a deep stack that way
// costs the square of its depth (20,000 frames at a stack overflow: most of a second). The
// walker follows the frame links itself, one step per level, and fills each lua_Debug as
// lua_getstack would, so that lua_getinfo reads it as usual. It reads LuaJIT 2.1's frame
// layout (two slots per frame header, 64-bit references): it checks that layout against
// lua_getstack on the first levels of the first walk that has two or more, and walks through
// lua_getstack level by level wherever the check fails.

extern "C" {
#include <lua.h>
}

namespace luau::detail {

class FrameWalker {
  public:
    /// Starts at the top frame of `thread` (level 0).
    explicit FrameWalker(lua_State* thread);

    /// Fills `frame` with the next level, as lua_getstack(thread, level, frame) does; false
    /// past the bottom of the stack.
    bool next(lua_Debug* frame);

    /// True when the walk follows the frame links (the layout check passed).
    bool follows_links() const { return direct_; }

    /// Whether the frame `next` gave last may have been called for a metamethod (or by compiled
    /// code): false only where the walk follows the links and the frame's link is a plain call's.
    bool maybe_metamethod() const { return !direct_ || continuation_; }

    /// The function of the frame `next` gave last, as lua_topointer gives it; null where the
    /// walk does not follow the links.
    const void* function() const { return function_; }

    /// Before the first `next`, where the walk follows the links: whether the thread holds two
    /// frames alone, the top one called plainly from the bottom one, which is no vararg frame
    /// and no continuation's (so no metamethod's). Gives the bottom frame's function then.
    const void* sole_plain_caller() const;

  private:
    bool next_by_level(lua_Debug* frame);

    lua_State* thread_;
    int level_ = 0;                         ///< the level `next` gives
    bool direct_ = false;                   ///< following the links (else lua_getstack)
    const unsigned char* stack_ = nullptr;  ///< the thread's stack (slot 0)
    long frame_ = 0;       ///< slot of the frame that the walk stands on (direct walks)
    long next_frame_ = 0;  ///< slot of the frame above it
    int consumed_ = 0;     ///< levels that the frames above took
    bool continuation_ = false;  ///< the last frame given has a continuation link
    const void* function_ = nullptr;  ///< the last frame's function (direct walks)
};

}  // namespace luau::detail
