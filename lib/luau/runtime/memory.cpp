// A state's memory. Every allocation of a state passes here, so this stays a few instructions
// and the allocator's own path.

#include "lib/luau/runtime/memory.h"

#include "lib/luau/runtime/state_impl.h"

namespace luau::detail {

bool Memory::open(const HeapLane* lane) {
    if (lane != nullptr) window_.open(*lane);
    heap_.open(window_);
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
    // The allocator refuses only when the system has no memory left; `recount` then corrects
    // the count.
    memory.used = now;
    memory.made += new_size > old_size ? new_size - old_size : 0;
    return memory.heap_.allocate(block, old_size, new_size);
}

void Memory::recount(lua_State* lua, std::uint64_t other_bytes) {
    used = static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNTB, 0)) + other_bytes;
}

}  // namespace luau::detail
