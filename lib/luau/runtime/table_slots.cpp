// Table slots, from LuaJIT's array size and hash mask (see vm_internals.h).

#include "lib/luau/runtime/table_slots.h"

#include "lib/luau/runtime/state_impl.h"

namespace luau {

std::optional<TableSlots> table_slots(lua_State* lua, int index) {
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    // The array size (its slot for the key 0 counted) in the low half, the hash mask above it
    // (LuaJIT's 64-bit layouts are little-endian); 0 for an empty table, or where the fields
    // were not found.
    const std::uint64_t shape = vm.table_shape(lua, index);
    if (shape == 0 && !vm.array_positions(lua, index)) return std::nullopt;
    return TableSlots{shape & 0xFFFF'FFFFu, (shape >> 32) + 1};
}

}  // namespace luau
