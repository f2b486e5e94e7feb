#pragma once
// The size of a table as a walk over it meets it. lua_next steps over every slot of a table's
// array and hash parts, empty or not, so what a walk costs is the table's slots, whatever it
// finds there: a table made by table.create(n) holds n empty slots, and one whose keys were
// all set to nil again keeps the hash part they filled.

#include <cstdint>
#include <optional>

struct lua_State;

namespace luau {

struct TableSlots {
    std::uint64_t array = 0;  ///< the array part's slots (the slot for the key 0 counted)
    std::uint64_t hash = 0;   ///< the hash part's nodes (an empty part is one node)
    std::uint64_t total() const { return array + hash; }
};

/// The slots of the table at `index` (which must be a table; a read-only table's contents are a
/// table of their own, see push_table_contents), read in constant time; nullopt where the
/// runtime did not find LuaJIT's table fields (see vm_internals.h).
std::optional<TableSlots> table_slots(lua_State* lua, int index);

}  // namespace luau
