// Table slots, from LuaJIT's array size and hash mask (see vm_internals.h).

#include "lib/luau/runtime/table_slots.h"

#include "lib/luau/runtime/state_impl.h"

namespace luau {

std::optional<TableSlots> table_slots(lua_State* lua, int index) {
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    if (!vm.array_positions(lua, index)) return std::nullopt;
    // The array size (its slot for the key 0 counted) in the low half, the hash mask above it
    // (LuaJIT's 64-bit layouts are little-endian).
    const std::uint64_t shape = vm.table_shape(lua, index);
    return TableSlots{shape & 0xFFFF'FFFFu, (shape >> 32) + 1};
}

}  // namespace luau
