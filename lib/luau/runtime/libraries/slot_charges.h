#pragma once
// What walks over a table's slots cost the budget, charged as charge.h charges all native work
// (a whole walk is `Work::slots_of`). LuaJIT's next steps over every empty slot between two
// keys, so a walk costs the table's slots, not its keys: a table made by table.create(n) holds
// n empty slots, and a hash whose keys were all removed keeps its nodes.

extern "C" {
#include <lua.h>
}

#include "lib/luau/runtime/charge.h"

namespace luau::detail {

/// Registry key of the next that pairs hands out (lib_base.cpp).
inline constexpr const char* k_pairs_next_key = "luau.pairsnext";

/// Charges what next from the key at `key` (nil: the first) in the table at `table` steps over:
/// the array part's empty slots block by block as they are looked at, the hash part's nodes
/// whole before next walks them. Raises the budget's error when the budget is spent.
void charge_next(lua_State* lua, int table, int key);

/// Charges a walk over the slots of the table at 1 (nothing for other values), for the Lua
/// paths that hand a table to LuaJIT's next; with a second argument (a table walked again: the
/// count of further walks wanted, or true for as many as may be) a table of a few slots is charged
/// for some further walks ahead, whose count it gives.
int charge_walks(lua_State* lua);


}  // namespace luau::detail
