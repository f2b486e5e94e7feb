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
    /// point since the last such step.
    void keep_up(lua_State* lua, std::uint64_t used, std::uint64_t limit);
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
    /// of them, 8 bytes each, valid until the table next changes), its hash mask, and whether
    /// the collector has traversed it in the current cycle (a store into it then needs the
    /// collector's barrier).
    struct TableFields {
        unsigned char* array = nullptr;
        std::uint32_t slots = 0;
        std::uint32_t hash_mask = 0;
        bool traversed = true;
    };
    /// The fields of the table at `index` (which must be a table); false where they were not
    /// found.
    bool table_fields(lua_State* lua, int index, TableFields& fields) const;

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
    bool string_ids_fixed_ = false;
    unsigned char* interning_ = nullptr;
    unsigned char* generator_ = nullptr;
};

}  // namespace luau::detail
