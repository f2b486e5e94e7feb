#pragma once
// LuaJIT internals that the runtime reads where the public API has no answer (internal to
// lib/luau/runtime). Each is found once per state and checked against what the API says; one
// that does not check out stays unused.
// - The collector's byte count and the threshold at which it is owed a step: LuaJIT steps its
//   collector only where code makes new objects, and then by one small share of what it owes,
//   so a loop that grows one table, or garbage left by earlier calls, could run into the memory
//   limit with the collector idle. `keep_up` (from the budget function) does the steps it owes.
// - The running thread and the base of the trace that runs: LuaJIT (up to its mid-2023 fix)
//   raises an out-of-memory error met on a trace with the frame base the thread held when the
//   trace was entered, which is stale, and crashes. `sync_trace_base` gives the thread the
//   trace's base before the allocator refuses memory.
// - The array size and hash mask of a table: a sort stops when an order function makes the
//   table resize, as Luau's does ("table modified during sorting"), which its length alone does
//   not show (new keys resize the hash part); table.move grows a destination's array part
//   where Luau's grows it.
// - The array part of a table and whether the collector has traversed it (black): table.move
//   copies between array parts as Luau's does, with the barrier a store would take.
// - Whether a table's array part was made with the table (in the same block) or apart, and
//   whether it has a hash part: table.move grows a destination's array part to the move's last
//   position, as Luau's does, which the API allows only for a new table. `grow_array` does what
//   LuaJIT's own resize does to the array part of a table without a hash part (whose keys it
//   would place again): the block through the state's allocator, counted in the collector's
//   total, the new slots nil, a part made with the table copied out of it and the table marked
//   as holding its part apart (as LuaJIT frees it then).
// - A native function's argument slots, a table's metatable: table.move's quick path reads its
//   arguments and tables straight, where each call of the API would cost as much as a short
//   move's copy.
// - The string ids: LuaJIT places a string key in a table's hash part by the string's id, which
//   it numbers on from a value that it draws, every fewer than 256 strings, from a generator
//   seeded by the system at random for each state. Where keys land decides where a new key
//   finds a free slot and so when a table is made again, and with that its array part, `#` and
//   the order of `pairs`: one program measured differently from run to run. `fix_string_ids`
//   seeds that generator with a constant and numbers the strings that the state holds by their
//   bytes, so that each run of a program places its keys alike.

#include <cstdint>
#include <optional>

extern "C" {
#include <lua.h>
}

namespace luau::detail {

class VmInternals {
  public:
    /// Finds the fields in `lua`'s global state. Runs on `lua`'s main thread, inside a call of
    /// a native function (it resumes a coroutine of its own to tell the running thread).
    void locate(lua_State* lua);
    /// Past half of `limit` (0: none), steps the collector by what it is owed: by its own
    /// counts, or without them by each sixteenth of the limit that `used` grew above its lowest
    /// point since the last such step. True where it stepped.
    bool keep_up(lua_State* lua, std::uint64_t used, std::uint64_t limit);
    /// Before a call or resume that is expected to make `ahead` bytes (what the last one made):
    /// runs the collector's steps that LuaJIT would run inside it, at its checks where code
    /// makes objects, as those bytes are made, and moves its threshold past them. The running
    /// code then meets a step only once it makes more than that: the collector's work (its
    /// marking at the end of a cycle over the whole heap above all) runs on the host's time,
    /// at the same pace, and at points that the code's own allocations decide, never the clock.
    void step_ahead(lua_State* lua, std::uint64_t ahead);
    /// Called before the allocator refuses memory: on a trace, the running thread takes the
    /// trace's base, as the error that follows reads it.
    void sync_trace_base() const;

    /// The table at `index`'s array size and hash mask in one number, which changes whenever
    /// the table resizes; 0 where the fields were not found.
    std::uint64_t table_shape(lua_State* lua, int index) const;
    /// The positions that the array part of the table at `index` holds (LuaJIT's array size
    /// less its slot for the key 0); nullopt where the fields were not found.
    std::optional<std::uint32_t> array_positions(lua_State* lua, int index) const;

    /// What table.move reads of a table: its array part (slot 0, for the key 0, first; `slots`
    /// of them, 8 bytes each, valid until the table next changes), its hash mask, whether the
    /// collector has traversed it in the current cycle (a store into it then needs the
    /// collector's barrier), whether it has a metatable, and whether it has no hash part (the
    /// empty node that such tables share); where those two were not found, a metatable and a
    /// hash part.
    struct TableFields {
        unsigned char* array = nullptr;
        std::uint32_t slots = 0;
        std::uint32_t hash_mask = 0;
        bool traversed = true;
        bool has_metatable = true;
        bool hash_empty = false;
    };
    /// The fields of the table at `index` (which must be a table); false where they were not
    /// found.
    bool table_fields(lua_State* lua, int index, TableFields& fields) const;
    /// The same of the table at `table` (lua_topointer's address, or `table_in`'s), where
    /// `reads_tables`.
    void table_fields_at(const void* table, TableFields& fields) const;
    /// True where a table's fields were found.
    bool reads_tables() const { return table_array_ != 0; }
    /// Grows the array part of `table` (lua_topointer's address), whose `fields` were just read,
    /// to hold positions 1 to `positions`, the new ones nil, and reads its fields again; a part
    /// that holds them already stays. Only a table without a hash part grows, or one whose hash
    /// part the caller found to hold no key among the new positions (`keys_checked`: LuaJIT
    /// looks such a key up in the array part only): false, with the table unchanged, for any
    /// other, where growing was not found, or where the allocator refuses the block (LuaJIT's
    /// memory error is raised then, by its own allocation of as many slots).
    bool grow_array(lua_State* lua, const void* table, std::uint32_t positions,
                    TableFields& fields, bool keys_checked = false) const;
    /// True where `grow_array` can grow tables.
    bool grows_arrays() const { return table_apart_ != 0; }
    /// Copies the hash part of `from` into that of `to` (lua_topointer's addresses), which must
    /// be a table just made with as many nodes, holding no key (so never traversed by the
    /// collector): the nodes as they lie, their chains moved to the new part. False, nothing
    /// copied, where the parts differ or the nodes' layout was not found.
    bool copy_hash(const void* from, const void* to) const;

    /// The bits of an object's address in a slot (below its type's tag).
    static constexpr int k_address_bits = 47;
    /// The argument slots of the running native function (8 bytes each, the API's index 1
    /// first) and their count; false where the frame's layout was not found.
    bool arguments(lua_State* lua, const std::uint64_t*& slots, int& count) const;
    /// The table that an argument slot holds (lua_topointer's address), or null for any other
    /// value.
    const void* table_in(std::uint64_t slot) const {
        constexpr std::uint64_t address = (std::uint64_t{1} << k_address_bits) - 1;
        return (slot >> k_address_bits) == table_tag_ && table_tag_ != 0
                   ? reinterpret_cast<const void*>(slot & address)
                   : nullptr;
    }
    /// The whole number from 1 to 2^31 - 1 that an argument slot holds, or 0 for any other value
    /// (a slot of any other type reads as a NaN).
    static std::uint32_t position_in(std::uint64_t slot);

    /// Makes the string ids of the fresh state `lua` the same in every run (see above): run
    /// before anything puts a string into a table. False where the fields were not found, and
    /// nothing is changed then.
    bool fix_string_ids(lua_State* lua);
    /// Numbers the strings made from now on as from a fresh state again (after a full
    /// collection, so that no string waits to be revived or swept).
    void restart_string_ids();

    bool reads_collector() const { return collector_ != nullptr; }
    bool reads_trace_base() const { return running_ != nullptr; }
    bool fixed_string_ids() const { return string_ids_fixed_; }

  private:
    const unsigned char* collector_ = nullptr;  ///< the collector's total and threshold
    const unsigned char* running_ = nullptr;    ///< the running thread, then the trace's base
    std::uint64_t floor_ = ~std::uint64_t{0};   ///< least bytes held since the last step
    std::size_t table_shape_ = 0;               ///< a table's array size and hash mask, 0: none
    std::size_t table_array_ = 0;               ///< a table's array address, 0: none
    std::size_t table_apart_ = 0;               ///< a table's colocation mark, 0: none
    std::size_t table_metatable_ = 0;           ///< a table's metatable address, 0: none
    std::size_t table_node_ = 0;                ///< a table's hash part address, 0: none
    const unsigned char* empty_node_ = nullptr;  ///< the hash part of tables without one
    std::size_t table_freetop_ = 0;  ///< a table's free node mark, 0: none (or nodes not found)
    std::size_t frame_top_ = 0;                  ///< a thread's stack top, 0: none
    std::uint64_t table_tag_ = 0;                ///< a table slot's bits above its address
    bool string_ids_fixed_ = false;
    unsigned char* interning_ = nullptr;
    unsigned char* generator_ = nullptr;
};

}  // namespace luau::detail
