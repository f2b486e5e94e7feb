// A state's memory. Every allocation of a state passes here, so this stays a few instructions
// and a call into LuaJIT's allocator.

#include "lib/luau/runtime/memory.h"

#include "lib/luau/runtime/state_impl.h"

extern "C" {
#include <lauxlib.h>
}

namespace luau::detail {

Memory::~Memory() {
    // LuaJIT releases an arena wholesale only when it closes the state that its own allocator
    // made; a state with another allocator frees its blocks one by one and leaves the arena
    // mapped. The state runs on this allocator, so the arena has a bare state of its own.
    if (arena_ != nullptr) lua_close(arena_);
}

bool Memory::open() {
    // The arena's first segment, which holds the allocator's own records, is mapped here.
    window_.open();
    HeapWindow::Current current(window_);
    arena_ = luaL_newstate();
    if (arena_ == nullptr) return false;
    inner_ = lua_getallocf(arena_, &inner_data_);
    return true;
}

void* Memory::allocate(void* data, void* block, std::size_t old_size, std::size_t new_size) {
    // LuaJIT passes an old size of 0 with a new block, as Lua's allocator contract says.
    // A count past `refuse_above_` is rare (outside a protected call it never is), so the one
    // comparison goes first and whether the block grows is asked only then: shrinking and
    // freeing past the limit (after the host's own growth outside a call) still go through.
    auto* impl = static_cast<State::Impl*>(data);
    Memory& memory = impl->memory;
    std::uint64_t now = memory.used - old_size + new_size;
    if (now > memory.refuse_above_ && new_size > old_size) [[unlikely]] {
        impl->vm.sync_trace_base();
        return nullptr;
    }
    // The arena refuses only when the system has no memory left; `recount` then corrects the
    // count. A free never maps (it unmaps by address, which finds the window by itself), so it
    // stays a tail call; anything else may map (shrinking a large block to a small one makes a
    // new block) and makes the state's window current.
    memory.used = now;
    if (new_size == 0 || memory.window_.slot() < 0) {
        return memory.inner_(memory.inner_data_, block, old_size, new_size);
    }
    return memory.allocate_in_window(block, old_size, new_size);
}

void* Memory::allocate_in_window(void* block, std::size_t old_size, std::size_t new_size) {
    // The segments and large blocks that the arena maps meanwhile go to the state's window. Set
    // by hand rather than by `HeapWindow::Current`: no allocation runs inside another, and
    // LuaJIT's allocator never unwinds, so only the variable's place is kept across the call.
    int& slot = current_heap_slot;
    slot = window_.slot();
    void* result = inner_(inner_data_, block, old_size, new_size);
    slot = -1;
    return result;
}

void Memory::recount(lua_State* lua, std::uint64_t other_bytes) {
    used = static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNTB, 0)) + other_bytes;
}

}  // namespace luau::detail
