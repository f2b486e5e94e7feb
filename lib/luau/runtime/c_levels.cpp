// Settling the count of C levels at its bound (see c_levels.h).

#include "lib/luau/runtime/c_levels.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "lib/luau/runtime/frames.h"
#include "lib/luau/runtime/state_impl.h"

namespace luau::detail {
namespace {

/// The local in which a counted function's frame keeps the count it entered at: the first
/// after its parameters (the front end counts no function with more than 30 of them).
constexpr const char* k_level_local = "__luau_d";
constexpr int k_most_locals_read = 32;

bool is_metamethod_call(lua_State* lua, lua_Debug* frame) {
    return lua_getinfo(lua, "n", frame) != 0 && frame->namewhat != nullptr &&
           std::strcmp(frame->namewhat, "metamethod") == 0;
}

/// The number of the frame's local that keeps its level, 0 where it has none. `known` holds
/// the answers for the functions met before in the walk (a frame entering its function, whose
/// local is not there yet, lies above the walk).
int level_local(lua_State* lua, lua_Debug* frame, const void* function,
                std::unordered_map<const void*, int>& known) {
    if (function != nullptr) {
        if (auto found = known.find(function); found != known.end()) return found->second;
    }
    int local = 0;
    for (int n = 1; n <= k_most_locals_read; ++n) {
        const char* name = lua_getlocal(lua, frame, n);
        if (name == nullptr) break;
        lua_pop(lua, 1);
        if (std::strcmp(name, k_level_local) == 0) {
            local = n;
            break;
        }
    }
    if (function != nullptr) known.emplace(function, local);
    return local;
}

struct CountedFrame {
    lua_Debug frame;
    int local = 0;
    lua_Number entered = 0;  ///< the count the frame entered at
    bool plain = false;      ///< called by no metamethod: its level goes back
};

/// Settles the frames from `first_level` down (see settle_c_levels).
int settle_from(lua_State* lua, int first_level) {
    if (!lua_checkstack(lua, 4)) return 0;
    std::vector<CountedFrame> counted;
    std::unordered_map<const void*, int> known;
    FrameWalker walker(lua);
    lua_Debug frame;
    for (int level = 0; walker.next(&frame); ++level) {
        if (level < first_level) continue;
        if (!lua_getinfo(lua, "S", &frame) || std::strcmp(frame.what, "C") == 0) continue;
        const int local = level_local(lua, &frame, walker.function(), known);
        if (local == 0) continue;
        const char* name = lua_getlocal(lua, &frame, local);
        if (name == nullptr) continue;
        const lua_Number entered = lua_tonumber(lua, -1);
        lua_pop(lua, 1);
        if (std::strcmp(name, k_level_local) != 0) continue;
        // A frame read before: so was every frame below it.
        if (entered < 0) break;
        counted.push_back({frame, local, entered, !is_metamethod_call(lua, &frame)});
    }
    int given_back = 0;
    for (auto it = counted.rbegin(); it != counted.rend(); ++it) {
        lua_pushnumber(lua, -1 - (it->entered - given_back));
        lua_setlocal(lua, &it->frame, it->local);  // pops the value
        if (it->plain) ++given_back;
    }
    if (given_back > 0) set_resume_nesting(lua, resume_nesting(lua) - given_back);
    return given_back;
}

}  // namespace

int settle_c_levels(lua_State* lua) { return settle_from(lua, 1); }

int enter_counted_deep(lua_State* lua) {
    settle_from(lua, 3);
    const int count = resume_nesting(lua);
    lua_Debug frame;
    const bool metamethod = lua_getstack(lua, 2, &frame) != 0 && is_metamethod_call(lua, &frame);
    lua_pushnumber(lua, -1.0 - count);
    if (!metamethod) {
        lua_pushinteger(lua, 0);
        return 2;
    }
    const int level = count + 1;
    set_resume_nesting(lua, level);
    lua_pushinteger(lua, level == k_c_level_limit ? 1 : level >= k_handler_level_limit ? 2 : 0);
    return 2;
}

}  // namespace luau::detail
