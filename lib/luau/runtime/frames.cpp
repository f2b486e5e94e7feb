// The one-pass frame walk (see frames.h). LuaJIT 2.1 with 64-bit references and two-slot frame
// headers, as its headers define them:
// - lua_State: `base` at byte 32, `top` at 40, `maxstack` at 48, `stack` at 56 (8-byte slots);
// - a frame is the slot below a function's base: it holds the frame link, the slot below it
//   the function; lua_getstack's level 0 is base - 1;
// - the link's low two bits give the frame's kind: 0 a Lua frame, whose link is the caller's
//   return address (the caller's frame starts 2 + A slots lower, A from the call instruction
//   before it), otherwise a byte distance down to the previous frame (with bit 2 for pcall);
// - kind 3 (vararg) frames share their level with the call frame below them, and frames whose
//   function is the thread itself are dummies that take no level.

#include "lib/luau/runtime/frames.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace luau::detail {
namespace {

constexpr std::size_t k_base_offset = 32;
constexpr std::size_t k_top_offset = 40;
constexpr std::size_t k_maxstack_offset = 48;
constexpr std::size_t k_stack_offset = 56;
constexpr long k_slot = 8;
constexpr std::uint64_t k_gc_mask = (std::uint64_t{1} << 47) - 1;
constexpr std::uint64_t k_frame_type = 3;
constexpr std::uint64_t k_frame_typep = 7;
constexpr std::uint64_t k_frame_lua = 0;
constexpr std::uint64_t k_frame_cont = 2;
constexpr std::uint64_t k_frame_vararg = 3;
/// Levels compared with lua_getstack before a walk follows the links on its own.
constexpr int k_checked_levels = 4;

const unsigned char* pointer_at(const lua_State* thread, std::size_t offset) {
    const unsigned char* value = nullptr;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(thread) + offset, sizeof value);
    return value;
}

std::uint64_t slot_value(const unsigned char* stack, long slot) {
    std::uint64_t value = 0;
    std::memcpy(&value, stack + slot * k_slot, sizeof value);
    return value;
}

}  // namespace

FrameWalker::FrameWalker(lua_State* thread) : thread_(thread) {
    // The layout is LuaJIT's, the same for every thread: the first walk that reaches enough
    // levels settles whether it is the one read here, and later walks take that answer.
    static std::atomic<int> layout{0};  // 0 not known yet, 1 the one read here, 2 another
    int known = layout.load(std::memory_order_relaxed);
    if (known == 2) return;
    const unsigned char* base = pointer_at(thread, k_base_offset);
    const unsigned char* top = pointer_at(thread, k_top_offset);
    const unsigned char* maxstack = pointer_at(thread, k_maxstack_offset);
    stack_ = pointer_at(thread, k_stack_offset);
    // The fields must read as a stack (until the layout is settled: one that holds what
    // lua_gettop says).
    if (stack_ == nullptr || !(stack_ < base && base <= top && top <= maxstack) ||
        (known == 0 && (top - base) != static_cast<long>(lua_gettop(thread)) * k_slot) ||
        (base - stack_) % k_slot != 0)
        return;
    frame_ = next_frame_ = (base - stack_) / k_slot - 1;
    if (known == 1) {
        direct_ = true;
        return;
    }
    // The first levels must be where lua_getstack finds them.
    FrameWalker checked = *this;
    checked.direct_ = true;
    lua_Debug mine;
    lua_Debug theirs;
    int level = 0;
    for (; level < k_checked_levels; ++level) {
        bool found = checked.next(&mine);
        if (found != (lua_getstack(thread, level, &theirs) != 0) ||
            (found && mine.i_ci != theirs.i_ci)) {
            layout.store(2, std::memory_order_relaxed);
            return;
        }
        if (!found) break;
    }
    // A stack of one frame shows too little of the layout to settle it for every walk.
    if (level >= 2) layout.store(1, std::memory_order_relaxed);
    direct_ = true;
}

const void* FrameWalker::sole_plain_caller() const {
    if (!direct_ || level_ != 0 || frame_ <= 1) return nullptr;
    const auto self = reinterpret_cast<std::uint64_t>(thread_);
    std::uint64_t link = slot_value(stack_, frame_);
    if ((link & k_frame_type) != k_frame_lua ||
        (slot_value(stack_, frame_ - 1) & k_gc_mask) == self)
        return nullptr;
    std::uint32_t call = 0;
    std::memcpy(&call, reinterpret_cast<const unsigned char*>(link) - sizeof call, sizeof call);
    long below = frame_ - 2 - static_cast<long>((call >> 8) & 0xff);
    if (below <= 1) return nullptr;
    std::uint64_t below_link = slot_value(stack_, below);
    std::uint64_t kind = below_link & k_frame_typep;
    std::uint64_t function = slot_value(stack_, below - 1) & k_gc_mask;
    if ((below_link & k_frame_type) == k_frame_lua || kind == k_frame_cont ||
        kind == k_frame_vararg || function == self)
        return nullptr;
    // The frame below the bottom one is the thread's first slots.
    if (below - static_cast<long>(below_link & ~k_frame_typep) / k_slot > 1) return nullptr;
    return reinterpret_cast<const void*>(function);
}

bool FrameWalker::next_by_level(lua_Debug* frame) { return lua_getstack(thread_, level_++, frame); }

bool FrameWalker::next(lua_Debug* frame) {
    if (!direct_) return next_by_level(frame);
    // `consumed` counts the levels below the frame at hand, as lua_getstack counts them down.
    const auto self = reinterpret_cast<std::uint64_t>(thread_);
    while (frame_ > 1) {
        std::uint64_t link = slot_value(stack_, frame_);
        bool dummy = (slot_value(stack_, frame_ - 1) & k_gc_mask) == self;
        if (dummy) --consumed_;
        bool found = consumed_ == level_;
        long at = frame_;
        long size = next_frame_ - frame_;
        ++consumed_;
        next_frame_ = frame_;
        if ((link & k_frame_type) == k_frame_lua) {
            std::uint32_t call = 0;
            std::memcpy(&call, reinterpret_cast<const unsigned char*>(link) - sizeof call,
                        sizeof call);
            frame_ -= 2 + static_cast<long>((call >> 8) & 0xff);
        } else {
            if ((link & k_frame_typep) == k_frame_vararg) --consumed_;
            frame_ -= static_cast<long>(link & ~k_frame_typep) / k_slot;
        }
        if (found) {
            ++level_;
            // A vararg frame's own link hides the call's: it counts as a continuation.
            continuation_ = (link & k_frame_typep) == k_frame_cont ||
                            (link & k_frame_typep) == k_frame_vararg;
            frame->i_ci = static_cast<int>((size << 16) + at);
            function_ = reinterpret_cast<const void*>(slot_value(stack_, at - 1) & k_gc_mask);
            return true;
        }
    }
    return false;
}

}  // namespace luau::detail
