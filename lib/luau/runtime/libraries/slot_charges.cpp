// The budget's charge for walks over table slots (see slot_charges.h).

#include "lib/luau/runtime/libraries/slot_charges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/state_impl.h"
#include "lib/luau/runtime/table_slots.h"

namespace luau::detail {
namespace {

// A nil slot of LuaJIT's array part: every bit set.
constexpr std::uint64_t k_nil_slot = ~std::uint64_t{0};
// The array slots looked at between two charges, and before the first.
constexpr std::uint32_t k_slots_per_block = 1 << 14;
constexpr std::uint32_t k_slots_looked_at_first = 256;

}  // namespace

void charge_next(lua_State* lua, int table, int key) {
    const VmInternals& vm = impl_of(lua).vm;
    VmInternals::TableFields fields{};
    if (!vm.table_fields(lua, table, fields)) {
        charge(lua, Work::slots_of(lua, table));
        return;
    }
    // Where next starts: the array slot after an array key, the hash part for any other key.
    std::uint32_t at = fields.slots;
    if (lua_isnil(lua, key)) {
        at = 0;
    } else if (lua_type(lua, key) == LUA_TNUMBER) {
        double value = lua_tonumber(lua, key);
        if (value >= 0 && value < fields.slots &&
            value == static_cast<double>(static_cast<std::uint32_t>(value))) {
            at = static_cast<std::uint32_t>(value) + 1;
        }
    }
    // The first few slots are looked at before they are charged, by what was looked at: a next
    // that finds a key at once (an emptiness test of a large table) costs an addition.
    const std::uint32_t first_end = std::min(fields.slots, at + k_slots_looked_at_first);
    for (std::uint32_t from = at; at < first_end; ++at) {
        std::uint64_t slot = 0;
        std::memcpy(&slot, fields.array + std::size_t{at} * 8, sizeof slot);
        if (slot != k_nil_slot) {
            charge(lua, Work::slots(std::uint64_t{at - from + 1}));
            return;  // next stops here, in the array part
        }
        if (at + 1 == first_end)
            charge(lua, Work::slots(std::uint64_t{first_end - from}));
    }
    vm.table_fields(lua, table, fields);
    while (at < fields.slots) {
        std::uint32_t end = std::min(fields.slots, at + k_slots_per_block);
        // The charge may run the host's interrupt: the fields are read again after it.
        charge(lua, Work::slots(std::uint64_t{end - at}));
        vm.table_fields(lua, table, fields);
        end = std::min(end, fields.slots);
        for (; at < end; ++at) {
            std::uint64_t slot = 0;
            std::memcpy(&slot, fields.array + std::size_t{at} * 8, sizeof slot);
            if (slot != k_nil_slot) return;  // next stops here, in the array part
        }
    }
    charge(lua, Work::slots(std::uint64_t{fields.hash_mask} + 1));
}

int charge_walks(lua_State* lua) {
    std::uint64_t paid = 0;
    // The walks ahead asked for: a count, or (true) as many as may be.
    constexpr std::uint64_t most_paid = 1023, most_slots = 16384;
    std::uint64_t ahead = 0;
    if (lua_type(lua, 2) == LUA_TNUMBER) {
        const lua_Number asked = lua_tonumber(lua, 2);
        if (asked >= 1) ahead = asked >= most_paid ? most_paid : static_cast<std::uint64_t>(asked);
    } else if (lua_toboolean(lua, 2)) {
        ahead = most_paid;
    }
    if (lua_type(lua, 1) == LUA_TTABLE) {
        if (std::optional<TableSlots> slots = table_slots(lua, 1)) {
            // Walks of a table of a few slots walked again are paid for ahead: at most 1023 more
            // of them, and no more than 16384 slots in all.
            const std::uint64_t each = std::max<std::uint64_t>(slots->total(), 1);
            paid = std::min(ahead, most_slots / each);
            charge(lua, Work::slots((paid + 1) * each));
        }
    }
    lua_pushnumber(lua, static_cast<lua_Number>(paid));
    return 1;
}

}  // namespace luau::detail
