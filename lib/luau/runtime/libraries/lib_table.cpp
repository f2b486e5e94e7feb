// The table library as Luau has it: create, find, clear, clone, freeze, isfrozen, move, pack,
// unpack, and the LuaJIT functions made aware of read-only tables.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/number_format.h"
#include "lib/luau/runtime/libraries/slot_charges.h"
#include "lib/luau/runtime/libraries/text_args.h"
#include "lib/luau/runtime/state_impl.h"

extern "C" {
#include <luajit.h>
}

namespace luau {
namespace {

void check_writable(lua_State* lua, int index) {
    luaL_checktype(lua, index, LUA_TTABLE);
    if (is_frozen(lua, index)) raise_readonly_error(lua);
}

constexpr std::int32_t k_max_create = 1 << 26;

int table_create(lua_State* lua) {
    // Sizes read as Luau reads them; past 2^26 slots no state could hold the table anyway.
    std::int32_t count = detail::check_luau_int(lua, 1);
    luaL_argcheck(lua, count >= 0 && count <= k_max_create, 1, "size out of range");
    // Charged by the bytes of its slots before they are made and filled.
    charge(lua, Work::bytes(static_cast<std::uint64_t>(count) * sizeof(lua_Number)));
    lua_createtable(lua, static_cast<int>(count), 0);
    return 1;
}

// table.create of a large table, from the Lua path (a whole count in range, charged there): the
// array part is placed through the state's allocator with its pages made present in one call
// (LuaJIT maps each large block afresh, and a fill took a fault per page), then filled with the
// value's slot as it stands in the call's frame. The table is new, so no barrier is owed.
// Without the table fields, LuaJIT's own table and stores.
int create_large(lua_State* lua) {
    lua_settop(lua, 2);
    auto count = static_cast<std::uint32_t>(lua_tonumber(lua, 1));
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    const std::uint64_t* slots = nullptr;
    int args = 0;
    if (vm.grows_arrays() && vm.reads_tables() && vm.arguments(lua, slots, args) && args == 2) {
        const std::uint64_t value = slots[1];
        lua_createtable(lua, 0, 0);
        detail::VmInternals::TableFields fields{};
        if (vm.table_fields(lua, -1, fields) &&
            vm.grow_array(lua, lua_topointer(lua, -1), count, fields)) {
            if (!lua_isnil(lua, 2)) {
                auto* array = reinterpret_cast<std::uint64_t*>(fields.array);
                std::fill(array + 1, array + 1 + count, value);
            }
            return 1;
        }
        lua_pop(lua, 1);
    }
    lua_createtable(lua, static_cast<int>(count), 0);
    if (!lua_isnil(lua, 2)) {
        for (std::uint32_t i = 1; i <= count; ++i) {
            lua_pushvalue(lua, 2);
            lua_rawseti(lua, -2, static_cast<int>(i));
        }
    }
    return 1;
}

// Charges bytes of work that a Lua path (table.create's, table.concat's) does without a native
// call.
int charge_created(lua_State* lua) {
    charge(lua, Work::bytes(static_cast<std::uint64_t>(lua_tonumber(lua, 1))));
    return 0;
}

// table.create in Lua: a size that is a number in range makes the table with LuaJIT's own
// table.new, which its compiler keeps in the trace. Its bytes are charged as the native charges
// them, gathered here until they come to a check's worth so that small tables need no call.
// Anything else (number strings, sizes out of range, nan) goes to the native function, for its
// errors. The fill runs in Lua, where the compiler makes the loop a few instructions a slot;
// with the JIT off, a fill of `fill_from` positions or more runs in the native function.
constexpr const char* k_create = R"lua(
local presized, table_new, charge, type, floor, max_count, bytes_per_check, create_large,
      fill_from = ...
local pending = 0
return function(count, value)
    local t
    if table_new and type(count) == "number" and count >= 0 and count <= max_count then
        count = floor(count)
        pending = pending + count * 8
        if pending >= bytes_per_check then
            local bytes = pending
            pending = 0
            charge(bytes)
        end
        if count >= 4096 or (count >= fill_from and value ~= nil) then
            return (create_large(count, value))
        end
        t = table_new(count, 0)
    else
        t = presized(count)
    end
    if value ~= nil then
        for i = 1, count do t[i] = value end
    end
    return t
end
)lua";

int table_find(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_checkany(lua, 2);
    lua_Integer init = lua_isnoneornil(lua, 3) ? 1 : detail::check_luau_int(lua, 3);
    luaL_argcheck(lua, init >= 1, 3, "index out of range");
    push_table_contents(lua, 1);
    int contents = lua_gettop(lua);
    StepCharge steps(lua);
    for (lua_Integer i = init; i <= 2147483647; ++i) {
        steps.step();
        lua_rawgeti(lua, contents, static_cast<int>(i));
        if (lua_isnil(lua, -1)) break;
        // Equality as `==` has it: tables and userdata meet through their __eq, vectors by
        // their components only (LuaJIT's lua_equal finds a nan vector equal to itself).
        bool vectors = lua_type(lua, -1) > LUA_TTHREAD || lua_type(lua, 2) > LUA_TTHREAD;
        if (detail::raw_equal(lua, -1, 2) || (!vectors && lua_equal(lua, -1, 2))) {
            lua_pushinteger(lua, i);
            return 1;
        }
        lua_pop(lua, 1);
    }
    lua_pushnil(lua);
    return 1;
}

int table_clear(lua_State* lua) {
    check_writable(lua, 1);
    charge(lua, Work::slots_of(lua, 1));
    StepCharge steps(lua);
    lua_pushnil(lua);
    while (lua_next(lua, 1) != 0) {
        steps.step();
        lua_pop(lua, 1);
        lua_pushvalue(lua, -1);
        lua_pushnil(lua);
        lua_rawset(lua, 1);
    }
    return 0;
}

void move_slots(const detail::VmInternals::TableFields& written, lua_Integer to,
                const detail::VmInternals::TableFields& read, lua_Integer at, lua_Integer count);

// Stores the entries of the table at `from` that lua_next gives after the key at the top (which
// it takes) into the table at `to`, a budget step each.
void store_entries_after(lua_State* lua, int from, int to) {
    StepCharge steps(lua);
    while (lua_next(lua, from) != 0) {
        steps.step();
        lua_pushvalue(lua, -2);
        lua_insert(lua, -2);
        lua_rawset(lua, to);
    }
}

int table_clone(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    int contents = lua_gettop(lua);
    if (luaL_getmetafield(lua, contents, "__metatable")) {
        luaL_argerror(lua, 1, "table has a protected metatable");
    }
    // The walk steps over every slot, empty or not: charged by them before it starts.
    charge(lua, Work::slots_of(lua, contents));
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    detail::VmInternals::TableFields read{};
    if (vm.reads_tables() && vm.table_fields(lua, contents, read)) {
        // The copy is made with the parts of the source's sizes, as Luau's clone makes it: the
        // array part (its slot for the key 0 too) copied in one block into the new table
        // (which the collector has not traversed, so no barrier is owed), the hash part's keys
        // stored into nodes made ahead, walked from the array part's last position on.
        const bool array = read.array != nullptr && read.slots > 1;
        lua_createtable(lua, array ? static_cast<int>(read.slots - 1) : 0,
                        read.hash_empty ? 0 : static_cast<int>(read.hash_mask + 1));
        const int copy = lua_gettop(lua);
        detail::VmInternals::TableFields written{};
        vm.table_fields(lua, contents, read);
        const bool copied = !array || (vm.table_fields(lua, copy, written) &&
                                       written.array != nullptr && written.slots == read.slots);
        if (copied) {
            if (array) move_slots(written, 0, read, 0, read.slots);
            // The nodes copied as they lie where LuaJIT's layout was found.
            const bool nodes_copied = !read.hash_empty &&
                                      vm.copy_hash(lua_topointer(lua, contents),
                                                   lua_topointer(lua, copy));
            if (!nodes_copied && (!read.hash_empty || !array)) {
                if (array)
                    lua_pushinteger(lua, read.slots - 1);
                else
                    lua_pushnil(lua);
                store_entries_after(lua, contents, copy);
            }
            if (lua_getmetatable(lua, contents)) lua_setmetatable(lua, copy);
            return 1;
        }
        lua_settop(lua, contents);
    }
    lua_createtable(lua, static_cast<int>(lua_objlen(lua, contents)), 0);
    int copy = lua_gettop(lua);
    lua_pushnil(lua);
    store_entries_after(lua, contents, copy);
    if (lua_getmetatable(lua, contents)) lua_setmetatable(lua, copy);
    return 1;
}

int table_freeze(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    luaL_argcheck(lua, !is_frozen(lua, 1), 1, "table is already frozen");
    if (luaL_getmetafield(lua, 1, "__metatable")) {
        luaL_argerror(lua, 1, "table has a protected metatable");
    }
    freeze_table(lua, 1);
    lua_settop(lua, 1);
    return 1;
}

int table_isfrozen(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_pushboolean(lua, is_frozen(lua, 1));
    return 1;
}

// Counts the entries of the table at `index`, stopping past `most`.
lua_Integer count_entries(lua_State* lua, int index, lua_Integer most) {
    lua_Integer count = 0;
    lua_pushnil(lua);
    while (lua_next(lua, index) != 0) {
        lua_pop(lua, 1);
        if (++count > most) {
            lua_pop(lua, 1);
            break;
        }
    }
    return count;
}

// The whole number of the key at `index` when it is one within [first, last].
bool key_within(lua_State* lua, int index, lua_Integer first, lua_Integer last, int& key) {
    if (lua_type(lua, index) != LUA_TNUMBER) return false;
    double value = lua_tonumber(lua, index);
    if (!(value >= static_cast<double>(first) && value <= static_cast<double>(last))) return false;
    key = static_cast<int>(value);
    return static_cast<double>(key) == value;
}

// What fills a destination's empty positions while it grows ahead of a move (never seen by a
// script: every one is replaced or cleared before the move goes on).
char k_reserved_mark = 0;

// Marks every empty position of the table at 1 that a key of the table at 2, moved by the
// offset at 3, names (a protected call): the destination of a sparse move grows first.
int reserve_moved(lua_State* lua) {
    auto offset = static_cast<lua_Integer>(lua_tonumber(lua, 3));
    StepCharge steps(lua);
    lua_pushnil(lua);
    while (lua_next(lua, 2) != 0) {
        steps.step();
        lua_pop(lua, 1);
        auto at = static_cast<int>(static_cast<lua_Integer>(lua_tonumber(lua, -1)) + offset);
        lua_rawgeti(lua, 1, at);
        bool empty = lua_isnil(lua, -1);
        lua_pop(lua, 1);
        if (empty) {
            lua_pushlightuserdata(lua, &k_reserved_mark);
            lua_rawseti(lua, 1, at);
        }
    }
    return 0;
}

// A move of `count` elements over a range far wider than both tables: it walks their entries
// instead of every position (the result is the same: the moved range, nil where it held nothing).
void sparse_move(lua_State* lua, int source, int destination, lua_Integer from, lua_Integer to_end,
                 lua_Integer target, lua_Integer count) {
    StepCharge steps(lua);
    lua_newtable(lua);
    int moved = lua_gettop(lua);
    int key = 0;
    lua_pushnil(lua);
    while (lua_next(lua, source) != 0) {
        steps.step();
        if (key_within(lua, -2, from, to_end, key))
            lua_rawseti(lua, moved, key);
        else
            lua_pop(lua, 1);
    }
    lua_newtable(lua);
    int cleared = lua_gettop(lua);
    lua_pushnil(lua);
    while (lua_next(lua, destination) != 0) {
        steps.step();
        lua_pop(lua, 1);
        if (key_within(lua, -1, target, target + count - 1, key)) {
            lua_pushboolean(lua, 1);
            lua_rawseti(lua, cleared, key);
        }
    }
    // The destination grows before anything in it changes: a refusal empties the marked
    // positions again (stores of nil) and raises; past it every store below allocates nothing.
    lua_pushcfunction(lua, reserve_moved);
    lua_pushvalue(lua, destination);
    lua_pushvalue(lua, moved);
    lua_pushnumber(lua, static_cast<lua_Number>(target - from));
    if (lua_pcall(lua, 3, 0, 0) != 0) {
        lua_pushnil(lua);
        while (lua_next(lua, moved) != 0) {
            lua_pop(lua, 1);
            auto at = static_cast<int>(static_cast<lua_Integer>(lua_tonumber(lua, -1)) - from + target);
            lua_rawgeti(lua, destination, at);
            bool marked = lua_touserdata(lua, -1) == &k_reserved_mark;
            lua_pop(lua, 1);
            if (marked) {
                lua_pushnil(lua);
                lua_rawseti(lua, destination, at);
            }
        }
        lua_error(lua);
    }
    lua_pushnil(lua);
    while (lua_next(lua, cleared) != 0) {
        lua_pop(lua, 1);
        lua_pushvalue(lua, -1);
        lua_pushnil(lua);
        lua_rawset(lua, destination);
    }
    lua_pushnil(lua);
    while (lua_next(lua, moved) != 0) {
        steps.step();
        auto at = static_cast<lua_Integer>(lua_tonumber(lua, -2));
        lua_rawseti(lua, destination, static_cast<int>(at - from + target));
    }
    lua_settop(lua, moved - 1);
}

// LuaJIT grows a table's array part by powers of two as keys come in; only the instruction
// that stores a constructor's last values (a call's or `...`) sizes it to a chosen length, by
// the positions it stores and one more. Applied to an existing table it gives that table such
// an array part, which no other way does: the grower is
// `function(t, ...) local a = {...} return a end` compiled, with the instruction that makes
// the new table changed into a copy of `t`, so that it stores its values into `t` from
// position 1 on. It runs interpreted: a compiled store of those values grows the table as any
// other store does. A LuaJIT whose compiled function differs, or whose grower does not measure
// as it should, gets none.
constexpr std::string_view k_grower_source = "return function(t, ...) local a = {...} return a end";
constexpr std::string_view k_new_table_instruction("\x34\x01\x03\x00", 4);  // TNEW 1, 3
constexpr std::string_view k_take_table_instruction("\x12\x01\x00\x00", 4);  // MOV 1, 0

int append_chunk(lua_State*, const void* data, std::size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// Pushes the grower, or nil.
void push_grower(lua_State* lua) {
    if (luaL_loadbuffer(lua, k_grower_source.data(), k_grower_source.size(), "=[luau table]") !=
        0) {
        lua_error(lua);
    }
    lua_call(lua, 0, 1);
    std::string chunk;
    lua_dump(lua, append_chunk, &chunk);
    lua_pop(lua, 1);
    std::size_t at = chunk.find(k_new_table_instruction);
    if (at == std::string::npos || chunk.find(k_new_table_instruction, at + 1) != std::string::npos ||
        luaL_loadbuffer(lua, chunk.replace(at, 4, k_take_table_instruction).data(), chunk.size(),
                        "=[luau table]") != 0) {
        lua_pushnil(lua);
        return;
    }
    luaJIT_setmode(lua, -1, LUAJIT_MODE_FUNC | LUAJIT_MODE_OFF);
    // Checked on an empty table grown to three positions: 1 and 3 stored then measure 3.
    lua_newtable(lua);
    lua_pushvalue(lua, -2);
    lua_pushvalue(lua, -2);
    lua_pushnil(lua);
    lua_pushnil(lua);
    bool grown = lua_pcall(lua, 3, 0, 0) == 0;
    if (grown) {
        lua_pushinteger(lua, 1);
        lua_rawseti(lua, -2, 1);
        lua_pushinteger(lua, 3);
        lua_rawseti(lua, -2, 3);
        lua_rawgeti(lua, -1, 2);
        grown = lua_isnil(lua, -1) && lua_objlen(lua, -2) == 3;
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    if (!grown) {
        lua_pop(lua, 1);
        lua_pushnil(lua);
    }
}

// Whether the hash part of the table at `index` (`table`, whose `fields` were just read; they are
// read again) holds no whole key past its array part up to `last`: a walk over its nodes,
// charged by them first.
bool hash_holds_none(lua_State* lua, int index, const void* table,
                     detail::VmInternals::TableFields& fields, lua_Integer last) {
    charge(lua, Work::slots(std::uint64_t{fields.hash_mask} + 1));
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    vm.table_fields_at(table, fields);
    const lua_Integer held = fields.slots > 0 ? lua_Integer{fields.slots} - 1 : 0;
    if (held > 0)
        lua_pushinteger(lua, held);
    else
        lua_pushnil(lua);
    int key = 0;
    while (lua_next(lua, index) != 0) {
        lua_pop(lua, 1);
        if (key_within(lua, -1, held + 1, last, key)) {
            lua_pop(lua, 1);
            return false;
        }
    }
    return true;
}

// Luau's largest array part ("table overflow" past it).
constexpr lua_Integer k_most_array = lua_Integer{1} << 26;

// Luau grows the destination's array part to hold a move's last position where the move starts
// inside it or right after it; a destination measures as Luau's then (`#` of a move of {1, nil,
// 3} into {} is 3). A destination without a hash part grows in place, as LuaJIT's own resize
// grows it; any other through the grower, up to 4,096 positions, as the grower takes every
// position below the last as an argument (within the stack room an API call may ask for). A part
// that would grow by one position only grows as LuaJIT grows it.
constexpr lua_Integer k_most_grown = 4096;
void grow_destination(lua_State* lua, const detail::VmInternals& vm, int destination,
                      const void* table, detail::VmInternals::TableFields& fields,
                      lua_Integer target, lua_Integer count) {
    lua_Integer held = fields.slots > 0 ? lua_Integer{fields.slots} - 1 : 0;
    lua_Integer size = target - 1 + count;
    if (target <= 0 || target - 1 > held || size <= held + 1 || size > k_most_array) return;
    // The grower is table.move's upvalue.
    auto by_grower = [&] {
        return size <= k_most_grown && lua_isfunction(lua, lua_upvalueindex(1));
    };
    bool in_place = vm.grows_arrays() && fields.hash_empty;
    if (!vm.grows_arrays() && !by_grower()) return;
    // Growing fills every new slot (the grower stores every position below the last): charged
    // as the move's own. The budget's reading may run the host's interrupt: the fields are read
    // again after it.
    if (size >= 1024) {
        charge(lua, Work::checks(static_cast<std::uint64_t>(size) / 1024));
        if (vm.reads_tables()) vm.table_fields_at(table, fields);
        in_place = in_place && fields.hash_empty;
    }
    if (in_place && vm.grow_array(lua, table, static_cast<std::uint32_t>(size), fields)) return;
    // A hash part of none of the new positions (named keys, say) lets the part grow in place
    // too.
    if (vm.grows_arrays() && !fields.hash_empty && vm.reads_tables() &&
        hash_holds_none(lua, destination, table, fields, size) &&
        vm.grow_array(lua, table, static_cast<std::uint32_t>(size), fields, true)) {
        return;
    }
    if (!by_grower() || !lua_checkstack(lua, static_cast<int>(size) + 1)) return;
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_pushvalue(lua, destination);
    // The positions from the target on take the moved values next: nil until then, unless the
    // move is inside one table (they may be its source).
    lua_Integer kept = lua_rawequal(lua, 1, destination) ? size : target;
    for (lua_Integer i = 1; i < kept; ++i) lua_rawgeti(lua, destination, static_cast<int>(i));
    lua_settop(lua, lua_gettop(lua) + static_cast<int>(size - kept));
    lua_call(lua, static_cast<int>(size), 0);
}

// A move into an empty table past its first position (`{}` at 2, say) fills the positions up to
// its last, which LuaJIT's stores would gather into an array part by rehashing again and again:
// the part grows to the move's last position at once instead, in place, charged as the move's
// own. Only where the last moved value is there, so that `#` finds the move's last position, as
// Luau's does either way.
void grow_empty_destination(lua_State* lua, const detail::VmInternals& vm, int source,
                            int destination, lua_Integer to_end, lua_Integer target,
                            lua_Integer count) {
    const lua_Integer size = target - 1 + count;
    detail::VmInternals::TableFields fields{};
    if (!vm.grows_arrays() || size > k_most_array || lua_rawequal(lua, source, destination) ||
        !vm.table_fields(lua, destination, fields) || fields.slots > 1 || !fields.hash_empty) {
        return;
    }
    lua_rawgeti(lua, source, static_cast<int>(to_end));
    const bool last_there = !lua_isnil(lua, -1);
    lua_pop(lua, 1);
    if (!last_there) return;
    const void* table = lua_topointer(lua, destination);
    // The budget's reading may run the host's interrupt: the fields are read again after it.
    if (size >= 1024) charge(lua, Work::checks(static_cast<std::uint64_t>(size) / 1024));
    vm.table_fields_at(table, fields);
    if (fields.slots > 1 || !fields.hash_empty) return;
    vm.grow_array(lua, table, static_cast<std::uint32_t>(size), fields);
}

// Luau's test for a move over a range far wider than both tables (their allocated slots, array
// and hash, taken before the destination grows): such a move walks their entries instead.
bool sparse_by_size(lua_State* lua, int source, int destination, lua_Integer count) {
    constexpr lua_Integer fewest_sparse = 32;
    if (count <= fewest_sparse) return false;
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    detail::VmInternals::TableFields from{}, to{};
    if (!vm.table_fields(lua, source, from) || !vm.table_fields(lua, destination, to)) {
        return count_entries(lua, source, count / 2) <= count / 2 &&
               count_entries(lua, destination, count / 2) <= count / 2;
    }
    // LuaJIT's array size counts the slot of the key 0; an empty hash part is one node, as in
    // Luau.
    auto slots = [](const detail::VmInternals::TableFields& fields) {
        return lua_Integer{fields.slots > 0 ? fields.slots - 1 : 0} +
               lua_Integer{fields.hash_mask} + 1;
    };
    return count / 2 > std::max(slots(from), slots(to));
}

// `count` of LuaJIT's 8-byte slots from position `at` of one array part to position `to` of
// another (or the same).
void move_slots(const detail::VmInternals::TableFields& written, lua_Integer to,
                const detail::VmInternals::TableFields& read, lua_Integer at, lua_Integer count) {
    constexpr std::size_t slot = 8;
    std::memmove(written.array + static_cast<std::size_t>(to) * slot,
                 read.array + static_cast<std::size_t>(at) * slot,
                 static_cast<std::size_t>(count) * slot);
}

// A move's two tables (lua_topointer's addresses; one table for a move inside it) and the stack
// index of the destination.
struct MoveTables {
    const void* source;
    const void* destination;
    int destination_index;
};

// Copies positions [from + first, from + first + chunk) to target + first on, straight between
// the array parts as Luau's move does, where both ranges lie inside them. A destination other
// than the source that the collector has traversed in its current cycle first takes one store
// of a new object, whose barrier makes the collector traverse it again (as any store of a new
// value into it does), so that the values copied into it are marked.
bool copy_in_arrays(lua_State* lua, const detail::VmInternals& vm, const MoveTables& tables,
                    lua_Integer from, lua_Integer target, lua_Integer first, lua_Integer chunk) {
    if (!vm.reads_tables()) return false;
    detail::VmInternals::TableFields read{}, written{};
    vm.table_fields_at(tables.source, read);
    vm.table_fields_at(tables.destination, written);
    lua_Integer at = from + first, to = target + first;
    auto hold = [&] {
        return read.array != nullptr && written.array != nullptr && at >= 1 && to >= 1 &&
               at + chunk <= lua_Integer{read.slots} && to + chunk <= lua_Integer{written.slots};
    };
    if (!hold()) return false;
    if (written.traversed && read.array != written.array) {
        // The position takes its moved value below; making the object may step the collector,
        // so the fields are read again after the store.
        lua_createtable(lua, 0, 0);
        lua_rawseti(lua, tables.destination_index, static_cast<int>(to));
        vm.table_fields_at(tables.source, read);
        vm.table_fields_at(tables.destination, written);
        if (written.traversed || !hold()) return false;
    }
    move_slots(written, to, read, at, chunk);
    return true;
}

// Moves positions [first, first + chunk) of a move from `from` to `target` one by one, with raw
// reads and stores, from the last down where `backwards`.
void move_positions(lua_State* lua, int source, int destination, lua_Integer from,
                    lua_Integer target, lua_Integer first, lua_Integer chunk, bool backwards) {
    for (lua_Integer k = 0; k < chunk; ++k) {
        lua_Integer i = first + (backwards ? chunk - 1 - k : k);
        lua_rawgeti(lua, source, static_cast<int>(from + i));
        lua_rawseti(lua, destination, static_cast<int>(target + i));
    }
}

// The usual move, read straight from the call's frame and the tables: whole positions from 1,
// fewer than a budget check's worth (1024), between tables without metatables whose array parts
// hold the source's range and the destination's or its start (so that Luau's move never walks
// the entries; its destination grows to the move's last position first). False for any other,
// before anything changed, or where a traversed destination is still traversed after the
// barrier's store (it grew then as the usual path grows it, which then finds it grown).
bool move_within_arrays(lua_State* lua) {
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    const std::uint64_t* slots = nullptr;
    int args = 0;
    if (!vm.arguments(lua, slots, args) || args < 4 || args > 5) return false;
    const void* source = vm.table_in(slots[0]);
    const void* destination = source;
    int written_at = 1;
    if (args == 5 && vm.table_in(slots[4]) != nullptr) {
        destination = vm.table_in(slots[4]);
        written_at = 5;
    } else if (args == 5 && lua_type(lua, 5) != LUA_TNIL) {
        return false;
    }
    lua_Integer from = detail::VmInternals::position_in(slots[1]);
    lua_Integer last = detail::VmInternals::position_in(slots[2]);
    lua_Integer target = detail::VmInternals::position_in(slots[3]);
    lua_Integer count = last - from + 1;
    constexpr lua_Integer most_uncharged = 1023;
    if (source == nullptr || from == 0 || target == 0 || count < 1 || count > most_uncharged)
        return false;
    detail::VmInternals::TableFields read{}, written{};
    vm.table_fields_at(source, read);
    vm.table_fields_at(destination, written);
    if (read.has_metatable || written.has_metatable || read.array == nullptr ||
        last >= lua_Integer{read.slots}) {
        return false;
    }
    lua_Integer end = target + count;
    if (end > lua_Integer{written.slots}) {
        // A destination whose array part ends inside the range or right before it grows to
        // the move's last position, as Luau's does (a new table, say).
        if (target > std::max<lua_Integer>(written.slots, 1)) return false;
        grow_destination(lua, vm, written_at, destination, written, target, count);
        vm.table_fields_at(source, read);
        vm.table_fields_at(destination, written);
        if (end > lua_Integer{written.slots}) {
            // Not grown: by one position, that position is stored first (as LuaJIT grows it),
            // so that a refusal leaves the destination as it was; past the grower's reach, the
            // usual path grows it before it moves.
            if (end - std::max<lua_Integer>(written.slots, 1) != 1) return false;
            lua_pushlightuserdata(lua, &k_reserved_mark);
            lua_rawseti(lua, written_at, static_cast<int>(end - 1));
            bool backwards = source == destination && target > from && target <= last;
            move_positions(lua, 1, written_at, from, target, 0, count, backwards);
            lua_pushvalue(lua, written_at);
            return true;
        }
    }
    if (!copy_in_arrays(lua, vm, {source, destination, written_at}, from, target, 0, count))
        return false;
    lua_pushvalue(lua, written_at);
    return true;
}

// Stores the mark into every empty position from 2 to 3 of the table at 1 (a protected call):
// the table grows to hold them all before anything is moved, charged as the move's own.
int reserve_positions(lua_State* lua) {
    auto first = static_cast<lua_Integer>(lua_tonumber(lua, 2));
    auto last = static_cast<lua_Integer>(lua_tonumber(lua, 3));
    StepCharge steps(lua);
    for (lua_Integer i = first; i <= last; ++i) {
        steps.step();
        lua_rawgeti(lua, 1, static_cast<int>(i));
        bool empty = lua_isnil(lua, -1);
        lua_pop(lua, 1);
        if (empty) {
            lua_pushlightuserdata(lua, &k_reserved_mark);
            lua_rawseti(lua, 1, static_cast<int>(i));
        }
    }
    return 0;
}

// Empties the positions from `first` to `last` of the table at `destination` that hold the mark:
// stores of nil, which never allocate.
void clear_reserved(lua_State* lua, int destination, lua_Integer first, lua_Integer last) {
    for (lua_Integer i = first; i <= last; ++i) {
        lua_rawgeti(lua, destination, static_cast<int>(i));
        bool marked = lua_touserdata(lua, -1) == &k_reserved_mark;
        lua_pop(lua, 1);
        if (marked) {
            lua_pushnil(lua);
            lua_rawseti(lua, destination, static_cast<int>(i));
        }
    }
}

// Luau grows a move's destination before it moves anything, so a move that runs out of memory
// (or budget) leaves the destination as it was. Where the array part does not hold the range,
// its empty positions take the mark first; a refusal empties them again and raises. The
// positions then all exist, and the move's stores allocate nothing. In a move inside one table
// the marks are cleared before the move, which may read them as its source.
void grow_before_move(lua_State* lua, int destination, lua_Integer target, lua_Integer count,
                      bool same_table) {
    lua_Integer last = target + count - 1;
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    detail::VmInternals::TableFields written{};
    if (vm.table_fields(lua, destination, written) && last < lua_Integer{written.slots}) return;
    lua_pushcfunction(lua, reserve_positions);
    lua_pushvalue(lua, destination);
    lua_pushnumber(lua, static_cast<lua_Number>(target));
    lua_pushnumber(lua, static_cast<lua_Number>(last));
    if (lua_pcall(lua, 3, 0, 0) != 0) {
        clear_reserved(lua, destination, target, last);
        lua_error(lua);
    }
    if (same_table) clear_reserved(lua, destination, target, last);
}

// table.move(a1, f, e, t [, a2]) with Luau's checks on 32-bit positions.
int table_move(lua_State* lua) {
    if (move_within_arrays(lua)) return 1;
    luaL_checktype(lua, 1, LUA_TTABLE);
    lua_Integer from = detail::check_luau_int(lua, 2);
    lua_Integer to_end = detail::check_luau_int(lua, 3);
    lua_Integer target = detail::check_luau_int(lua, 4);
    int destination = lua_isnoneornil(lua, 5) ? 1 : 5;
    luaL_checktype(lua, destination, LUA_TTABLE);
    if (to_end >= from) {
        constexpr lua_Integer most = 2147483647;
        luaL_argcheck(lua, from > 0 || to_end < most + from, 3, "too many elements to move");
        lua_Integer count = to_end - from + 1;
        luaL_argcheck(lua, target <= most - count + 1, 4, "destination wrap around");
        check_writable(lua, destination);
        push_table_contents(lua, 1);
        int source = lua_gettop(lua);
        const bool sparse = sparse_by_size(lua, source, destination, count);
        // Luau grows the destination's array part to the move's last position where the move
        // starts inside it or right after it, and refuses a part past its largest.
        const detail::VmInternals& vm = detail::impl_of(lua).vm;
        if (target > 0) {
            detail::VmInternals::TableFields written{};
            lua_Integer held = vm.table_fields(lua, destination, written) && written.slots > 0
                                   ? lua_Integer{written.slots} - 1
                                   : 0;
            if (target - 1 <= held && target - 1 + count > held) {
                if (target - 1 + count > k_most_array) {
                    lua_pushliteral(lua, "table overflow");
                    lua_error(lua);
                }
                grow_destination(lua, vm, destination, lua_topointer(lua, destination), written,
                                 target, count);
            }
        }
        if (sparse) {
            sparse_move(lua, source, destination, from, to_end, target, count);
        } else {
            if (target > 1)
                grow_empty_destination(lua, vm, source, destination, to_end, target, count);
            grow_before_move(lua, destination, target, count,
                             lua_rawequal(lua, source, destination) != 0);
            // Overlapping ranges of one table move from the last position down, as in Luau.
            bool backwards =
                target > from && target <= to_end && lua_rawequal(lua, source, destination);
            // In chunks, each charged to the budget (a check per 1024 positions) before it is
            // moved: as straight copies between the array parts, or else position by position.
            constexpr lua_Integer most_per_chunk = 1 << 12;
            StepCharge steps(lua);
            const MoveTables tables{lua_topointer(lua, source), lua_topointer(lua, destination),
                                    destination};
            for (lua_Integer done = 0; done < count;) {
                lua_Integer chunk = std::min(count - done, most_per_chunk);
                lua_Integer first = backwards ? count - done - chunk : done;
                steps.step(static_cast<std::uint32_t>(chunk));
                if (!copy_in_arrays(lua, vm, tables, from, target, first, chunk)) {
                    move_positions(lua, source, destination, from, target, first, chunk,
                                   backwards);
                }
                done += chunk;
            }
        }
    }
    lua_pushvalue(lua, destination);
    return 1;
}

// Luau's `#` of a table whose array part holds the `count` values from stack slot 1: `count`
// when the last holds a value, else the border its binary search over them finds.
int packed_border(lua_State* lua, int count) {
    if (count == 0 || !lua_isnil(lua, count)) return count;
    int base = 0;
    for (int rest = count, half = rest / 2; half > 0; half = rest / 2) {
        if (!lua_isnil(lua, base + half + 1)) base += half;
        rest -= half;
    }
    return lua_isnil(lua, base + 1) ? base : base + 1;
}

int table_pack(lua_State* lua) {
    int count = lua_gettop(lua);
    charge(lua, Work::checks(static_cast<std::uint64_t>(count) / 1024));
    // The values up to Luau's border fill the array part and the rest go into the hash part,
    // where LuaJIT's `#` finds that border too.
    int border = packed_border(lua, count);
    lua_createtable(lua, border, count - border + 1);
    lua_insert(lua, 1);
    for (int i = count; i >= 1; --i) {
        if (i > border && lua_isnil(lua, -1))
            lua_pop(lua, 1);
        else
            lua_rawseti(lua, 1, i);
    }
    lua_pushinteger(lua, count);
    lua_setfield(lua, 1, "n");
    return 1;
}

// concat of the contents (read-only tables included), numbers in Luau's text.
int table_concat(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    lua_replace(lua, 1);
    std::string separator;
    if (lua_type(lua, 2) == LUA_TNUMBER) {
        separator = format_number(lua_tonumber(lua, 2));
    } else {
        size_t length = 0;
        const char* text = detail::opt_text(lua, 2, "", &length);
        separator.assign(text, length);
    }
    lua_Integer first = lua_isnoneornil(lua, 3) ? 1 : detail::check_luau_int(lua, 3);
    lua_Integer last = lua_isnoneornil(lua, 4) ? static_cast<lua_Integer>(lua_objlen(lua, 1))
                                               : detail::check_luau_int(lua, 4);
    luaL_Buffer buffer;
    luaL_buffinit(lua, &buffer);
    StepCharge steps(lua);
    for (lua_Integer i = first; i <= last; ++i) {
        steps.step();
        lua_rawgeti(lua, 1, static_cast<int>(i));
        int type = lua_type(lua, -1);
        if (type == LUA_TNUMBER) {
            std::string text = format_number(lua_tonumber(lua, -1));
            lua_pop(lua, 1);
            luaL_addlstring(&buffer, text.data(), text.size());
        } else if (type == LUA_TSTRING) {
            // Each text is charged by its bytes (and the separator after it) before it is copied.
            charge(lua, Work::bytes(lua_objlen(lua, -1) + separator.size()));
            luaL_addvalue(&buffer);
        } else {
            return luaL_error(lua, "invalid value (%s) at index %d in table for 'concat'",
                              luaL_typename(lua, -1), static_cast<int>(i));
        }
        if (i == last) break;
        luaL_addlstring(&buffer, separator.data(), separator.size());
    }
    luaL_pushresult(&buffer);
    return 1;
}

// Luau's insert: a position inside the array shifts the elements after it up by one; any other
// position (a 32-bit integer as Luau reads one) is a plain store (no bounds error).
int table_insert(lua_State* lua) {
    check_writable(lua, 1);
    int size = static_cast<int>(lua_objlen(lua, 1));
    switch (lua_gettop(lua)) {
        case 2:
            lua_rawseti(lua, 1, size + 1);
            return 0;
        case 3: {
            std::int32_t position = detail::check_luau_int(lua, 2);
            if (position >= 1 && position <= size) {
                // Charged before anything moves, a check per 1024 positions.
                StepCharge steps(lua);
                steps.step(static_cast<std::uint32_t>(size - position + 1));
                // The last value goes one up first, which grows the table as LuaJIT grows it;
                // the rest move up by one straight in the array part where it holds them (as
                // Luau's insert moves them), else one by one.
                lua_rawgeti(lua, 1, size);
                lua_rawseti(lua, 1, size + 1);
                const detail::VmInternals& vm = detail::impl_of(lua).vm;
                detail::VmInternals::TableFields fields{};
                if (vm.table_fields(lua, 1, fields) && fields.array != nullptr &&
                    size < static_cast<int>(fields.slots)) {
                    move_slots(fields, position + 1, fields, position, size - position);
                } else {
                    for (int i = size - 1; i >= position; --i) {
                        lua_rawgeti(lua, 1, i);
                        lua_rawseti(lua, 1, i + 1);
                    }
                }
            }
            lua_pushvalue(lua, 3);
            lua_rawseti(lua, 1, position);
            return 0;
        }
        default:
            return luaL_error(lua, "wrong number of arguments to 'insert'");
    }
}

// Luau's remove: a position outside 1..#t gives nothing and changes nothing.
int table_remove(lua_State* lua) {
    luaL_checktype(lua, 1, LUA_TTABLE);
    push_table_contents(lua, 1);
    int size = static_cast<int>(lua_objlen(lua, -1));
    lua_pop(lua, 1);
    std::int32_t position = lua_isnoneornil(lua, 2) ? size : detail::check_luau_int(lua, 2);
    if (!(1 <= position && position <= size)) return 0;
    check_writable(lua, 1);
    lua_rawgeti(lua, 1, position);
    // Charged before anything moves, a check per 1024 positions. The values after the position
    // move down by one straight in the array part where it holds them (as Luau's remove moves
    // them: they stay in the same table, so no barrier is owed), else one by one.
    StepCharge steps(lua);
    steps.step(static_cast<std::uint32_t>(size - position));
    const detail::VmInternals& vm = detail::impl_of(lua).vm;
    detail::VmInternals::TableFields fields{};
    if (position < size && vm.table_fields(lua, 1, fields) && fields.array != nullptr &&
        size < static_cast<int>(fields.slots)) {
        move_slots(fields, position, fields, position + 1, size - position);
    } else {
        for (int i = position; i < size; ++i) {
            lua_rawgeti(lua, 1, i + 1);
            lua_rawseti(lua, 1, i);
        }
    }
    lua_pushnil(lua);
    lua_rawseti(lua, 1, size);
    return 1;
}

// table.insert(t, v) on a table without a metatable (never a read-only one) in Lua, which the
// compiler keeps in the trace; every other form is the native insert.
constexpr std::string_view k_insert = R"lua(
local c_insert, plain_getmetatable, type, select = ...
return function(...)
  if select("#", ...) == 2 then
    local t, v = ...
    if type(t) == "table" and plain_getmetatable(t) == nil then
      t[#t + 1] = v
      return
    end
  end
  return c_insert(...)
end
)lua";

// table.unpack(t) of a table without a metatable of at most eight positions, in Lua that LuaJIT
// compiles (the native's call ends the trace that makes it): the values at 1 to #t, as the
// native reads them. Every other form goes to the native.
constexpr std::string_view k_unpack = R"lua(
local c_unpack, plain_getmetatable, type, select = ...
return function(...)
  local t = ...
  if select("#", ...) == 1 and type(t) == "table" and plain_getmetatable(t) == nil then
    local n = #t
    if n <= 4 then
      if n == 4 then return t[1], t[2], t[3], t[4] end
      if n == 3 then return t[1], t[2], t[3] end
      if n == 2 then return t[1], t[2] end
      if n == 1 then return t[1] end
      return
    end
    if n == 8 then return t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8] end
    if n == 5 then return t[1], t[2], t[3], t[4], t[5] end
    if n == 6 then return t[1], t[2], t[3], t[4], t[5], t[6] end
    if n == 7 then return t[1], t[2], t[3], t[4], t[5], t[6], t[7] end
  end
  return c_unpack(...)
end
)lua";

// table.concat(t) and table.concat(t, sep) of a table without a metatable holding fewer than
// 1024 values, all strings, with a text separator: LuaJIT's own concat, which makes the same
// bytes. The bytes it will copy are summed as the values are tested and charged first where
// they come to a KiB or more. Numbers (Luau's text of them), other values (the refusal), longer
// lists and every other form go to the native concat.
constexpr std::string_view k_concat = R"lua(
local c_concat, raw_concat, plain_getmetatable, type, select, charge = ...
return function(...)
  local t, separator = ...
  if select("#", ...) <= 2 and type(t) == "table" and plain_getmetatable(t) == nil and
      (separator == nil or type(separator) == "string") then
    local n = #t
    if n < 1024 then
      separator = separator or ""
      local bytes = n * #separator
      for i = 1, n do
        local v = t[i]
        if type(v) ~= "string" then return c_concat(...) end
        bytes = bytes + #v
      end
      if bytes >= 1024 then charge(bytes) end
      return (raw_concat(t, separator, 1, n))
    end
  end
  return c_concat(...)
end
)lua";

}  // namespace

namespace detail {

void open_table(lua_State* lua) {
    lua_getglobal(lua, "table");
    int table = lua_gettop(lua);
    if (luaL_loadbuffer(lua, k_create, std::char_traits<char>::length(k_create), "=[luau table]") !=
        0) {
        lua_error(lua);
    }
    lua_pushcfunction(lua, table_create);
    name_function(lua, -1, "create");
    lua_getfield(lua, LUA_REGISTRYINDEX, "_PRELOAD");
    lua_getfield(lua, -1, "table.new");
    lua_remove(lua, -2);
    if (lua_isfunction(lua, -1)) {
        lua_pushliteral(lua, "table.new");
        lua_call(lua, 1, 1);
    }
    if (!lua_isfunction(lua, -1)) {
        lua_pop(lua, 1);
        lua_pushnil(lua);
    }
    lua_pushvalue(lua, -1);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_table_new_key);
    lua_pushcfunction(lua, charge_created);
    name_function(lua, -1, "create");
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_getglobal(lua, "math");
    lua_getfield(lua, -1, "floor");
    lua_remove(lua, -2);
    lua_pushnumber(lua, k_max_create);
    lua_pushnumber(lua, static_cast<lua_Number>(detail::k_bytes_per_check));
    lua_pushcfunction(lua, create_large);
    name_function(lua, -1, "create");
    lua_pushnumber(lua, impl_of(lua).options.jit ? 4096 : 64);
    lua_call(lua, 9, 1);
    lua_setfield(lua, table, "create");
    // Loading table.new put it into the table library; scripts see Luau's library only.
    lua_pushnil(lua);
    lua_setfield(lua, table, "new");
    set_function(lua, table, "find", table_find);
    set_function(lua, table, "clear", table_clear);
    set_function(lua, table, "clone", table_clone);
    set_function(lua, table, "freeze", table_freeze);
    set_function(lua, table, "isfrozen", table_isfrozen);
    push_grower(lua);
    lua_pushcclosure(lua, table_move, 1);
    lua_setfield(lua, table, "move");
    set_function(lua, table, "pack", table_pack);
    // The same function as the global unpack, but a function of its own, as in Luau.
    lua_getglobal(lua, "unpack");
    lua_pushcfunction(lua, lua_tocfunction(lua, -1));
    lua_setfield(lua, table, "unpack");
    lua_pop(lua, 1);
    // The global one stays the native: the front end's helpers take it for many values.
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_getglobal(lua, "select");
    wrap_in_lua(lua, table, "unpack", k_unpack, "=[luau table]", 3);
    lua_getfield(lua, table, "concat");
    int raw_concat = lua_gettop(lua);
    set_function(lua, table, "concat", table_concat);
    lua_pushvalue(lua, raw_concat);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_getglobal(lua, "select");
    lua_pushcfunction(lua, charge_created);
    wrap_in_lua(lua, table, "concat", k_concat, "=[luau table]", 5);
    lua_pop(lua, 1);
    set_function(lua, table, "insert", table_insert);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_getmetatable_key);
    lua_getfield(lua, LUA_REGISTRYINDEX, k_plain_type_key);
    lua_getglobal(lua, "select");
    wrap_in_lua(lua, table, "insert", k_insert, "=[luau table]", 3);
    set_function(lua, table, "remove", table_remove);
    lua_pop(lua, 1);
}

}  // namespace detail
}  // namespace luau
