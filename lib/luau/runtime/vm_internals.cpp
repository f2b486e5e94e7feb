// LuaJIT internals (see vm_internals.h). LuaJIT 2.1 with 64-bit references, as its headers
// define them: a lua_State holds its global state's address at byte 16 and its frame base at
// byte 32. The global state starts with the allocator function and its data, then the
// collector's state, whose first two 8-byte fields are the bytes allocated and the threshold;
// further on, the running thread is followed by the base of the trace that runs (null off trace).
// A table holds its array size (slot 0 counted) next to its hash mask, both 4-byte fields, and
// a 1-byte mark of where its array part lies: the slots of a part made in the table's own block,
// the same with the top bit set once the part was moved out of it, 0 for a part made apart. An
// array slot is 8 bytes; nil is all ones.
// A string is its header (the next object's address, 8 bytes, then four 1-byte fields, the second
// its type), its id, hash and length (4 bytes each), then its bytes, where lua_tolstring points.
// The global state holds an empty string, four 1-byte fields and, 8-aligned, the interning
// state: the table of chains, its mask, the count of strings, the next id and the countdown to
// the next draw of ids (1 byte); further on, the generator that draws them (four 8-byte words).

#include "lib/luau/runtime/vm_internals.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <lauxlib.h>
}

namespace luau::detail {
namespace {

constexpr std::size_t k_global_offset = 16;
constexpr std::size_t k_base_offset = 32;
constexpr std::size_t k_total_offset = 16;
constexpr std::size_t k_threshold_offset = 24;
/// The 8-byte fields of the global state where the running thread is looked for (each with the
/// field after it).
constexpr std::size_t k_scanned = 127;

template <class T>
T read_at(const unsigned char* at, std::size_t offset) {
    T value{};
    std::memcpy(&value, at + offset, sizeof value);
    return value;
}

std::uint64_t bytes_counted(lua_State* lua) {
    return static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<std::uint64_t>(lua_gc(lua, LUA_GCCOUNTB, 0));
}

int kib(std::uint64_t bytes) {
    return static_cast<int>(std::min<std::uint64_t>(bytes >> 10, INT_MAX));
}

const unsigned char* global_of(lua_State* lua) {
    return read_at<const unsigned char*>(reinterpret_cast<const unsigned char*>(lua),
                                         k_global_offset);
}

// The allocator and its data must be where the layout puts them, and the total must be the
// count that lua_gc gives, also after it changed.
bool collector_checks_out(lua_State* lua, const unsigned char* global) {
    void* data = nullptr;
    lua_Alloc allocator = lua_getallocf(lua, &data);
    if (read_at<lua_Alloc>(global, 0) != allocator || read_at<void*>(global, 8) != data)
        return false;
    for (int round = 0; round < 2; ++round) {
        if (read_at<std::uint64_t>(global, k_total_offset) != bytes_counted(lua)) return false;
        lua_createtable(lua, 64, 0);
        bool same = read_at<std::uint64_t>(global, k_total_offset) == bytes_counted(lua);
        lua_pop(lua, 1);
        if (!same) return false;
    }
    return true;
}

// The offsets of the global state that hold `thread` (and a null base after it) while it runs.
int note_running(lua_State* thread) {
    const unsigned char* global = global_of(thread);
    auto* found = static_cast<bool*>(lua_touserdata(thread, lua_upvalueindex(1)));
    for (std::size_t field = 0; field < k_scanned; ++field) {
        found[field] = found[field] && read_at<lua_State*>(global, field * 8) == thread &&
                       read_at<const void*>(global, field * 8 + 8) == nullptr;
    }
    return 0;
}

/// The bytes of a table that are searched for its array size and hash mask.
constexpr std::size_t k_table_scanned = 64;

// The offset that holds the array size (followed by the hash mask) of tables made with known
// sizes, the same in each, or 0.
std::size_t find_table_shape(lua_State* lua) {
    constexpr std::uint32_t shapes[][2] = {{5, 3}, {9, 7}, {17, 0}};
    std::size_t offset = 0;
    for (std::size_t at = 4; at + 8 <= k_table_scanned; at += 4) {
        bool all = true;
        for (const auto& shape : shapes) {
            lua_createtable(lua, static_cast<int>(shape[0]), static_cast<int>(shape[1]));
            const auto* table = static_cast<const unsigned char*>(lua_topointer(lua, -1));
            std::uint32_t mask = shape[1] == 0 ? 0 : std::bit_ceil(shape[1]) - 1;
            all = all && read_at<std::uint32_t>(table, at) == shape[0] + 1 &&
                  read_at<std::uint32_t>(table, at + 4) == mask;
            lua_pop(lua, 1);
        }
        if (all) {
            if (offset != 0) return 0;
            offset = at;
        }
    }
    return offset;
}

// --- string ids ---------------------------------------------------------------------------------

constexpr std::size_t k_string_bytes = 24;  ///< a string object's size before its bytes
constexpr std::size_t k_string_type = 9;
constexpr unsigned char k_string_tag = 4;  ///< LuaJIT's type tag of strings
constexpr std::size_t k_string_hash_kind = 11;
constexpr std::size_t k_string_id = 12;
constexpr std::size_t k_string_hash = 16;
constexpr std::size_t k_string_length = 20;
constexpr std::size_t k_interning_after_empty = 32;
constexpr std::size_t k_chains = 0, k_mask = 8, k_count = 12, k_next_id = 16, k_draw_in = 20,
                      k_second_hash = 21, k_seed = 24;
/// The bytes after the interning state where the generator is looked for.
constexpr std::size_t k_generator_scanned = 1024;

/// LuaJIT's generator: four combined Tausworthe generators (its lj_prng_u64).
struct Generator {
    std::uint64_t u[4];
    std::uint64_t next() {
        std::uint64_t result = 0;
        auto part = [&](int i, int k, int q, int s) {
            std::uint64_t z = u[i];
            z = (((z << q) ^ z) >> (k - s)) ^ ((z & (~std::uint64_t{0} << (64 - k))) << s);
            result ^= z;
            u[i] = z;
        };
        part(0, 63, 31, 18);
        part(1, 58, 19, 28);
        part(2, 55, 24, 7);
        part(3, 47, 21, 8);
        return result;
    }
};

/// The seed of every state: any words whose top bits that each part keeps are not all zero.
constexpr Generator k_fixed_seed{{0x9e3779b97f4a7c15u, 0xbf58476d1ce4e5b9u, 0x94d049bb133111ebu,
                                  0xd6e8feb86659fd93u}};
constexpr std::uint32_t k_first_id = 0x4c756175;

unsigned char* string_object(lua_State* lua, int index) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(lua_tostring(lua, index))) -
           k_string_bytes;
}

bool is_string_object(const unsigned char* object, std::size_t length) {
    return object[k_string_type] == k_string_tag &&
           read_at<std::uint32_t>(object, k_string_length) == length;
}

// A new string of the fresh state `lua` (the `probe`th, bytes no state makes of its own), left
// on the stack.
unsigned char* new_string(lua_State* lua, int probe) {
    lua_pushfstring(lua, "\x01luau string id probe %d", probe);
    return string_object(lua, -1);
}

std::uint32_t id_of_bytes(const unsigned char* bytes, std::size_t length) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// The strings of the interning state at `interning`, each given to `visit`; false where a chain
// holds anything but strings or their count is not the state's.
template <class Visit>
bool each_string(unsigned char* interning, Visit visit) {
    auto* chains = read_at<unsigned char**>(interning, k_chains);
    auto mask = read_at<std::uint32_t>(interning, k_mask);
    auto count = read_at<std::uint32_t>(interning, k_count);
    if (chains == nullptr || !std::has_single_bit(std::uint64_t{mask} + 1)) return false;
    std::uint64_t seen = 0;
    for (std::uint64_t chain = 0; chain <= mask; ++chain) {
        // An anchor's lowest bit marks a chain that takes the second hash.
        auto* object = reinterpret_cast<unsigned char*>(
            reinterpret_cast<std::uintptr_t>(chains[chain]) & ~std::uintptr_t{1});
        for (; object != nullptr; object = read_at<unsigned char*>(object, 0)) {
            if (++seen > count || object[k_string_type] != k_string_tag) return false;
            visit(object);
        }
    }
    return seen == count;
}

// The interning state of the fresh state `lua`, checked: its empty string lies in its global
// state, a new string takes the next id, and its chains hold its count of strings. Null where it
// does not check out.
unsigned char* interning_of(lua_State* lua) {
    auto* global = const_cast<unsigned char*>(global_of(lua));
    if (global == nullptr) return nullptr;
    int top = lua_gettop(lua);
    lua_pushlstring(lua, "", 0);
    unsigned char* empty = string_object(lua, -1);
    lua_settop(lua, top);
    if (empty < global || empty > global + 512 || !is_string_object(empty, 0)) return nullptr;
    unsigned char* interning = empty + k_interning_after_empty;
    for (int probe = 1; probe <= 2; ++probe) {
        unsigned char* made = new_string(lua, probe);
        std::size_t length = lua_objlen(lua, -1);
        bool numbered = is_string_object(made, length) &&
                        read_at<std::uint32_t>(interning, k_next_id) ==
                            read_at<std::uint32_t>(made, k_string_id) + 1;
        lua_settop(lua, top);
        if (!numbered) return nullptr;
    }
    return each_string(interning, [](unsigned char*) {}) ? interning : nullptr;
}

std::string_view bytes_of(const unsigned char* object) {
    return {reinterpret_cast<const char*>(object + k_string_bytes),
            read_at<std::uint32_t>(object, k_string_length)};
}

/// The seed of every state's string hash.
constexpr std::uint64_t k_fixed_hash_seed = 0x2545f4914f6cdd1du;

struct Hashing {
    const std::vector<std::string>* texts;
    std::vector<std::uint32_t> hashes;
};

// In a scratch state given the fixed seed, each text interned anew: a string that interning
// gives back always carries the hash that its bytes take with the seed (a lookup matches the
// hash first), whether LuaJIT's own hash function or its CRC-32 one computes it.
int hash_in_scratch(lua_State* scratch) {
    auto* job = static_cast<Hashing*>(lua_touserdata(scratch, 1));
    unsigned char* interning = interning_of(scratch);
    if (interning == nullptr) return 0;
    std::memcpy(interning + k_seed, &k_fixed_hash_seed, sizeof k_fixed_hash_seed);
    for (const std::string& text : *job->texts) {
        lua_pushlstring(scratch, text.data(), text.size());
        const unsigned char* object = string_object(scratch, -1);
        if (object[k_string_hash_kind] != 0) return 0;
        job->hashes.push_back(read_at<std::uint32_t>(object, k_string_hash));
        lua_pop(scratch, 1);
    }
    return 0;
}

// Gives the strings of `interning` the hashes of the fixed seed and chains them anew, in the
// order of their bytes: LuaJIT's collector sweeps the strings chain by chain, and a string
// swept or not yet decides whether interning its bytes again makes a new string (which takes an
// id) or revives the old one.
bool rehash_strings(lua_State* lua, unsigned char* interning) {
    std::vector<unsigned char*> objects;
    each_string(interning, [&](unsigned char* object) { objects.push_back(object); });
    std::sort(objects.begin(), objects.end(), [](const unsigned char* a, const unsigned char* b) {
        return bytes_of(a) < bytes_of(b);
    });
    std::vector<std::string> texts;
    for (const unsigned char* object : objects) texts.emplace_back(bytes_of(object));
    Hashing job{&texts, {}};
    lua_State* scratch = luaL_newstate();
    if (scratch == nullptr) return false;
    int status = lua_cpcall(scratch, hash_in_scratch, &job);
    lua_close(scratch);
    if (status != 0 || job.hashes.size() != objects.size()) return false;
    std::memcpy(interning + k_seed, &k_fixed_hash_seed, sizeof k_fixed_hash_seed);
    interning[k_second_hash] = 0;
    auto* chains = read_at<unsigned char**>(interning, k_chains);
    auto mask = read_at<std::uint32_t>(interning, k_mask);
    std::fill_n(chains, std::size_t{mask} + 1, nullptr);
    for (std::size_t i = objects.size(); i-- > 0;) {
        unsigned char* object = objects[i];
        std::memcpy(object + k_string_hash, &job.hashes[i], sizeof job.hashes[i]);
        object[k_string_hash_kind] = 0;
        unsigned char*& chain = chains[job.hashes[i] & mask];
        std::memcpy(object, &chain, sizeof chain);
        chain = object;
    }
    // Every string is found where its bytes now lead.
    int top = lua_gettop(lua);
    bool found = true;
    for (std::size_t i = 0; i < objects.size() && found; ++i) {
        lua_pushlstring(lua, texts[i].data(), texts[i].size());
        found = string_object(lua, -1) == objects[i];
        lua_settop(lua, top);
    }
    return found;
}

/// LuaJIT's type tag of tables and the black bit of an object's mark.
constexpr unsigned char k_table_tag = 11;
constexpr std::size_t k_mark = 8;
constexpr unsigned char k_black = 0x04;

// The offset (after the header) that holds the address of a table's array part, where slots 1
// and 2 hold the numbers stored; or 0. A small table made at its size holds its array part right
// after itself, so that only addresses within its first bytes are read there; the one offset
// found must then also lead to the array of a table grown past its size.
std::size_t find_table_array(lua_State* lua, std::size_t shape_offset) {
    if (shape_offset == 0) return 0;
    constexpr std::size_t colocated_within = 256;
    auto table_of = [&](int grown) {
        lua_createtable(lua, 2, 0);
        lua_pushnumber(lua, 1234.5);
        lua_rawseti(lua, -2, 1);
        lua_pushnumber(lua, -77.25);
        lua_rawseti(lua, -2, 2);
        for (int i = 3; grown && i <= 40; ++i) {
            lua_pushnumber(lua, i);
            lua_rawseti(lua, -2, i);
        }
        return static_cast<const unsigned char*>(lua_topointer(lua, -1));
    };
    auto holds = [](const unsigned char* slots) {
        return read_at<double>(slots, 8) == 1234.5 && read_at<double>(slots, 16) == -77.25;
    };
    std::size_t found = 0;
    const unsigned char* table = table_of(0);
    for (std::size_t at = 16; at + 8 <= k_table_scanned; at += 8) {
        const auto* slots = read_at<const unsigned char*>(table, at);
        if (slots < table + k_table_scanned || slots > table + colocated_within) continue;
        if (!holds(slots)) continue;
        if (found != 0) found = k_table_scanned;
        if (found == 0) found = at;
    }
    bool small = table[k_string_type] == k_table_tag && read_at<std::uint32_t>(table, shape_offset) == 3;
    lua_pop(lua, 1);
    if (found == 0 || found == k_table_scanned || !small) return 0;
    table = table_of(1);
    const auto* slots = read_at<const unsigned char*>(table, found);
    bool grown = read_at<std::uint32_t>(table, shape_offset) >= 41 && slots != nullptr &&
                 holds(slots) && read_at<double>(slots, 8 * 40) == 40.0;
    lua_pop(lua, 1);
    return grown ? found : 0;
}

/// A table's array slot (bytes), and the top bit of its colocation mark: the part moved out.
constexpr std::size_t k_slot = 8;
constexpr unsigned char k_moved_apart = 0x80;
constexpr std::uint64_t k_nil = ~std::uint64_t{0};

// The offset of a table's colocation mark (see above), by three tables: one whose 4 slots were
// made in its block, one whose 41 were made apart, one grown by stores past the 4 it was made
// with; or 0. The slots never stored must hold nil as the layout has it.
std::size_t find_table_apart(lua_State* lua, std::size_t shape_offset, std::size_t array_offset) {
    if (array_offset == 0) return 0;
    lua_createtable(lua, 3, 0);
    lua_createtable(lua, 40, 0);
    lua_createtable(lua, 3, 0);
    for (int i = 1; i <= 40; ++i) {
        lua_pushnumber(lua, i);
        lua_rawseti(lua, -2, i);
    }
    const auto* with = static_cast<const unsigned char*>(lua_topointer(lua, -3));
    const auto* apart = static_cast<const unsigned char*>(lua_topointer(lua, -2));
    const auto* moved = static_cast<const unsigned char*>(lua_topointer(lua, -1));
    std::size_t found = 0;
    bool unique = true;
    // After the header's mark and type.
    for (std::size_t at = k_mark + 2; at < 16; ++at) {
        if (with[at] != 4 || apart[at] != 0 || moved[at] != (4 | k_moved_apart)) continue;
        unique = found == 0;
        found = at;
    }
    bool nil = read_at<std::uint32_t>(apart, shape_offset) == 41;
    for (const unsigned char* table : {with, apart}) {
        const auto* slots = read_at<const unsigned char*>(table, array_offset);
        nil = nil && slots != nullptr && read_at<std::uint64_t>(slots, 2 * k_slot) == k_nil;
    }
    lua_pop(lua, 3);
    return unique && nil ? found : 0;
}

// The offset of a table's metatable address: a table given a metatable holds its address
// there, one without holds null; or 0.
std::size_t find_table_metatable(lua_State* lua) {
    lua_newtable(lua);
    lua_newtable(lua);
    lua_newtable(lua);
    lua_setmetatable(lua, -2);
    const auto* plain = static_cast<const unsigned char*>(lua_topointer(lua, -2));
    const auto* with = static_cast<const unsigned char*>(lua_topointer(lua, -1));
    lua_getmetatable(lua, -1);
    const void* metatable = lua_topointer(lua, -1);
    std::size_t found = 0;
    bool unique = true;
    for (std::size_t at = 16; at + 8 <= k_table_scanned; at += 8) {
        if (read_at<const void*>(with, at) != metatable ||
            read_at<const void*>(plain, at) != nullptr) {
            continue;
        }
        unique = found == 0;
        found = at;
    }
    lua_pop(lua, 3);
    return unique ? found : 0;
}

// The offset of a table's hash part address and the global state's empty node, which the
// tables without a hash part share: two new tables hold its address, within the global state,
// and it holds nil first; a table of one named field holds another address and a nonzero mask.
// The place of a pointer to the next free node of the part holds the empty node's address as
// well in a new table; in the named table it lies past the part's start. False where they do
// not check out.
bool find_table_node(lua_State* lua, std::size_t shape_offset, std::size_t& node_offset,
                     const unsigned char*& empty_node) {
    constexpr std::size_t global_within = 8192;
    const unsigned char* global = global_of(lua);
    lua_newtable(lua);
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushnumber(lua, 1234.5);
    lua_setfield(lua, -2, "x");
    const auto* first = static_cast<const unsigned char*>(lua_topointer(lua, -3));
    const auto* second = static_cast<const unsigned char*>(lua_topointer(lua, -2));
    const auto* named = static_cast<const unsigned char*>(lua_topointer(lua, -1));
    std::size_t found = 0;
    bool unique = true;
    for (std::size_t at = 16; at + 8 <= k_table_scanned; at += 8) {
        const auto* node = read_at<const unsigned char*>(first, at);
        if (node != read_at<const unsigned char*>(second, at) || node < global ||
            node >= global + global_within) {
            continue;
        }
        const auto* part = read_at<const unsigned char*>(named, at);
        if (found != 0 && part == read_at<const unsigned char*>(named, found)) unique = false;
        if (found == 0 || part < read_at<const unsigned char*>(named, found)) found = at;
    }
    const unsigned char* node = found == 0 ? nullptr : read_at<const unsigned char*>(first, found);
    bool holds = node != nullptr && unique && read_at<std::uint64_t>(node, 0) == k_nil &&
                 read_at<std::uint32_t>(first, shape_offset + 4) == 0 &&
                 read_at<std::uint32_t>(named, shape_offset + 4) != 0 &&
                 read_at<const unsigned char*>(named, found) != node;
    lua_pop(lua, 3);
    if (!holds) return false;
    node_offset = found;
    empty_node = node;
    return true;
}

// A hash node: its value, its key and the next node of its chain (8 bytes each).
constexpr std::size_t k_node = 24;
constexpr std::size_t k_node_next = 16;

// The offset of a table's free node mark, which lies after its hash mask: the end of a new hash
// part of four nodes, where the one key stored lies in a node (its value first, no next node).
std::size_t find_table_freetop(lua_State* lua, std::size_t shape_offset, std::size_t node_offset) {
    lua_createtable(lua, 0, 4);
    lua_pushnumber(lua, 1234.5);
    lua_setfield(lua, -2, "freetop");
    const auto* table = static_cast<const unsigned char*>(lua_topointer(lua, -1));
    const auto* node = read_at<const unsigned char*>(table, node_offset);
    const std::size_t at = shape_offset + 8;
    bool holds = read_at<std::uint32_t>(table, shape_offset + 4) == 3 &&
                 read_at<const unsigned char*>(table, at) == node + 4 * k_node;
    int found = 0;
    for (std::size_t i = 0; holds && i < 4; ++i) {
        if (std::bit_cast<double>(read_at<std::uint64_t>(node, i * k_node)) == 1234.5 &&
            read_at<const void*>(node, i * k_node + k_node_next) == nullptr) {
            ++found;
        }
    }
    lua_pop(lua, 1);
    return holds && found == 1 ? at : 0;
}

// The offset of a thread's stack top, which lies the API's count of values past its frame base
// (in the native call that runs), with the bits above a table slot's address; both checked on
// values pushed: a table slot holds the table's address under its tag, a number slot its number,
// and the slots of other types read as NaNs. False where they do not check out.
bool find_frame(lua_State* lua, std::size_t& top_offset, std::uint64_t& table_tag) {
    const auto* thread = reinterpret_cast<const unsigned char*>(lua);
    auto counted = [&](std::size_t at) {
        auto* base = read_at<const std::uint64_t*>(thread, k_base_offset);
        return read_at<const std::uint64_t*>(thread, at) - base == lua_gettop(lua);
    };
    int top = lua_gettop(lua);
    std::size_t found = 0;
    bool unique = true;
    for (std::size_t at = 8; at <= 128; at += 8) {
        if (at == k_base_offset || !counted(at)) continue;
        lua_pushnil(lua);
        bool moved = counted(at);
        lua_pop(lua, 1);
        if (!moved) continue;
        unique = found == 0;
        found = at;
    }
    if (found == 0 || !unique) return false;
    auto slot = [&](int index) {
        return read_at<const std::uint64_t*>(thread, k_base_offset)[index - 1];
    };
    constexpr std::uint64_t address = (std::uint64_t{1} << VmInternals::k_address_bits) - 1;
    lua_newtable(lua);
    lua_newtable(lua);
    lua_pushnumber(lua, 123);
    lua_pushnumber(lua, 0.5);
    int values = lua_gettop(lua);
    std::uint64_t tag = slot(values - 3) >> VmInternals::k_address_bits;
    bool checks = tag != 0 && slot(values - 2) >> VmInternals::k_address_bits == tag &&
                  (slot(values - 3) & address) ==
                      reinterpret_cast<std::uintptr_t>(lua_topointer(lua, values - 3)) &&
                  (slot(values - 2) & address) ==
                      reinterpret_cast<std::uintptr_t>(lua_topointer(lua, values - 2)) &&
                  VmInternals::position_in(slot(values - 1)) == 123 &&
                  std::bit_cast<double>(slot(values)) == 0.5;
    lua_pushnil(lua);
    lua_pushboolean(lua, 0);
    lua_pushboolean(lua, 1);
    lua_pushliteral(lua, "123");
    lua_pushcfunction(lua, note_running);
    lua_pushlightuserdata(lua, lua);
    for (int index = values + 1; index <= lua_gettop(lua); ++index) {
        auto value = std::bit_cast<double>(slot(index));
        checks = checks && value != value && slot(index) >> VmInternals::k_address_bits != tag;
    }
    lua_settop(lua, top);
    if (!checks) return false;
    top_offset = found;
    table_tag = tag;
    return true;
}

// The pages of a block of 1 MiB or more that the allocator has just mapped (LuaJIT's maps each
// large block afresh) are made present in one call before they are filled, where the system
// takes a fault per page otherwise (2,048 for an array part of 1e6 positions).
void populate(unsigned char* block, std::size_t bytes) {
    constexpr std::size_t fewest = std::size_t{1} << 20, page = 4096;
    if (bytes < fewest) return;
    auto first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    // Where the system does not know the advice, the fill takes the pages as before.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

bool VmInternals::grow_array(lua_State* lua, const void* table_address, std::uint32_t positions,
                             TableFields& fields, bool keys_checked) const {
    std::uint64_t slots = std::uint64_t{positions} + 1;
    if (slots <= fields.slots) return true;
    if (table_apart_ == 0 || (!fields.hash_empty && !keys_checked) ||
        slots > UINT32_MAX / k_slot) {
        return false;
    }
    auto* table = static_cast<unsigned char*>(const_cast<void*>(table_address));
    unsigned char mark = table[table_apart_];
    bool in_block = mark != 0 && (mark & k_moved_apart) == 0;
    std::size_t old_bytes = std::size_t{fields.slots} * k_slot, bytes = slots * k_slot;
    void* data = nullptr;
    lua_Alloc allocate = lua_getallocf(lua, &data);
    auto* array =
        static_cast<unsigned char*>(in_block ? allocate(data, nullptr, 0, bytes)
                                             : allocate(data, fields.array, old_bytes, bytes));
    if (array == nullptr) {
        lua_createtable(lua, static_cast<int>(positions), 0);
        lua_pop(lua, 1);
        return false;
    }
    std::uint64_t counted = bytes;
    if (in_block) {
        std::memcpy(array, fields.array, old_bytes);
        table[table_apart_] = mark | k_moved_apart;
    } else {
        counted -= old_bytes;
    }
    populate(array + old_bytes, bytes - old_bytes);
    std::memset(array + old_bytes, 0xff, bytes - old_bytes);
    auto* collector = const_cast<unsigned char*>(collector_);
    std::uint64_t total = read_at<std::uint64_t>(collector, k_total_offset) + counted;
    std::memcpy(collector + k_total_offset, &total, sizeof total);
    std::memcpy(table + table_array_, &array, sizeof array);
    auto size = static_cast<std::uint32_t>(slots);
    std::memcpy(table + table_shape_, &size, sizeof size);
    fields.array = array;
    fields.slots = size;
    return true;
}

void VmInternals::table_fields_at(const void* table_address, TableFields& fields) const {
    const auto* table = static_cast<const unsigned char*>(table_address);
    fields.array = read_at<unsigned char*>(table, table_array_);
    fields.slots = read_at<std::uint32_t>(table, table_shape_);
    fields.hash_mask = read_at<std::uint32_t>(table, table_shape_ + 4);
    fields.traversed = (table[k_mark] & k_black) != 0;
    fields.has_metatable =
        table_metatable_ == 0 || read_at<const void*>(table, table_metatable_) != nullptr;
    fields.hash_empty = table_node_ != 0 && fields.hash_mask == 0 &&
                        read_at<const unsigned char*>(table, table_node_) == empty_node_;
}

bool VmInternals::copy_hash(const void* from, const void* to) const {
    if (table_freetop_ == 0) return false;
    const auto* source = static_cast<const unsigned char*>(from);
    auto* copy = static_cast<unsigned char*>(const_cast<void*>(to));
    const auto mask = read_at<std::uint32_t>(source, table_shape_ + 4);
    const auto* read = read_at<const unsigned char*>(source, table_node_);
    auto* written = read_at<unsigned char*>(copy, table_node_);
    if (mask != read_at<std::uint32_t>(copy, table_shape_ + 4) || read == empty_node_ ||
        written == empty_node_ || read == written) {
        return false;
    }
    const std::size_t nodes = std::size_t{mask} + 1;
    std::memcpy(written, read, nodes * k_node);
    for (std::size_t i = 0; i < nodes; ++i) {
        const auto* next = read_at<const unsigned char*>(written, i * k_node + k_node_next);
        if (next == nullptr) continue;
        unsigned char* moved = written + (next - read);
        std::memcpy(written + i * k_node + k_node_next, &moved, sizeof moved);
    }
    unsigned char* free_top = written + (read_at<const unsigned char*>(source, table_freetop_) - read);
    std::memcpy(copy + table_freetop_, &free_top, sizeof free_top);
    return true;
}

bool VmInternals::table_fields(lua_State* lua, int index, TableFields& fields) const {
    if (table_array_ == 0) return false;
    table_fields_at(lua_topointer(lua, index), fields);
    return true;
}

bool VmInternals::arguments(lua_State* lua, const std::uint64_t*& slots, int& count) const {
    if (frame_top_ == 0) return false;
    const auto* thread = reinterpret_cast<const unsigned char*>(lua);
    slots = read_at<const std::uint64_t*>(thread, k_base_offset);
    count = static_cast<int>(read_at<const std::uint64_t*>(thread, frame_top_) - slots);
    return true;
}

std::uint32_t VmInternals::position_in(std::uint64_t slot) {
    auto value = std::bit_cast<double>(slot);
    if (!(value >= 1 && value <= 2147483647.0)) return 0;
    auto position = static_cast<std::uint32_t>(value);
    return static_cast<double>(position) == value ? position : 0;
}

bool VmInternals::fix_string_ids(lua_State* lua) {
    string_ids_fixed_ = false;
    unsigned char* interning = interning_of(lua);
    if (interning == nullptr) return false;
    int top = lua_gettop(lua);
    // The generator: with the countdown at 0, the next string draws its id from it. The words
    // that, stepped once, give that id (the draw's low 32 bits) and the new countdown (its top
    // 8) and now hold the stepped words are the generator.
    unsigned char* after = interning + 24;
    unsigned char before[k_generator_scanned + 32];
    interning[k_draw_in] = 0;
    std::memcpy(before, after, sizeof before);
    unsigned char* made = new_string(lua, 3);
    auto drawn_id = read_at<std::uint32_t>(made, k_string_id);
    unsigned char draw_in = interning[k_draw_in];
    lua_settop(lua, top);
    unsigned char* generator = nullptr;
    for (std::size_t at = 0; at <= k_generator_scanned; at += 8) {
        Generator candidate{};
        std::memcpy(candidate.u, before + at, sizeof candidate.u);
        std::uint64_t drawn = candidate.next();
        if (static_cast<std::uint32_t>(drawn) != drawn_id || (drawn >> 56) != draw_in ||
            std::memcmp(candidate.u, after + at, sizeof candidate.u) != 0) {
            continue;
        }
        if (generator != nullptr) return false;
        generator = after + at;
    }
    if (generator == nullptr) return false;
    std::memcpy(generator, k_fixed_seed.u, sizeof k_fixed_seed.u);
    std::uint32_t first = k_first_id;
    std::memcpy(interning + k_next_id, &first, sizeof first);
    interning[k_draw_in] = 255;
    // The strings made so far (the state's own names, the probes) are numbered by their bytes.
    each_string(interning, [](unsigned char* object) {
        std::uint32_t id = id_of_bytes(object + k_string_bytes,
                                       read_at<std::uint32_t>(object, k_string_length));
        std::memcpy(object + k_string_id, &id, sizeof id);
    });
    string_ids_fixed_ = rehash_strings(lua, interning);
    if (string_ids_fixed_) {
        interning_ = interning;
        generator_ = generator;
    }
    return string_ids_fixed_;
}

void VmInternals::restart_string_ids() {
    if (!string_ids_fixed_) return;
    std::memcpy(generator_, k_fixed_seed.u, sizeof k_fixed_seed.u);
    std::uint32_t first = k_first_id;
    std::memcpy(interning_ + k_next_id, &first, sizeof first);
    interning_[k_draw_in] = 255;
}

std::uint64_t VmInternals::table_shape(lua_State* lua, int index) const {
    if (table_shape_ == 0 || lua_type(lua, index) != LUA_TTABLE) return 0;
    return read_at<std::uint64_t>(static_cast<const unsigned char*>(lua_topointer(lua, index)),
                                  table_shape_);
}

std::optional<std::uint32_t> VmInternals::array_positions(lua_State* lua, int index) const {
    if (table_shape_ == 0 || lua_type(lua, index) != LUA_TTABLE) return std::nullopt;
    auto slots = read_at<std::uint32_t>(static_cast<const unsigned char*>(lua_topointer(lua, index)),
                                        table_shape_);
    return slots == 0 ? 0 : slots - 1;
}

namespace {

// Growth checked through the API: a new table and one whose part was made in its block grow to
// 6 positions, keep what they held, take stores up to 6 without resizing and measure by their
// array part; the collector's total is still the count lua_gc gives; a table with a hash part
// does not grow.
bool growth_checks_out(lua_State* lua, const VmInternals& vm) {
    int top = lua_gettop(lua);
    bool checks = true;
    VmInternals::TableFields fields{};
    for (int made = 0; made <= 2 && checks; made += 2) {
        lua_createtable(lua, made, 0);
        for (int i = 1; i <= made; ++i) {
            lua_pushnumber(lua, i + 0.5);
            lua_rawseti(lua, -2, i);
        }
        std::uint64_t shape = vm.table_shape(lua, -1);
        vm.table_fields(lua, -1, fields);
        checks = !fields.has_metatable && fields.hash_empty &&
                 vm.grow_array(lua, lua_topointer(lua, -1), 6, fields) &&
                 vm.table_shape(lua, -1) != shape && vm.array_positions(lua, -1) == 6u &&
                 fields.slots == 7 && lua_objlen(lua, -1) == std::size_t(made);
        shape = vm.table_shape(lua, -1);
        lua_pushboolean(lua, 1);
        lua_rawseti(lua, -2, 6);
        lua_pushboolean(lua, 1);
        lua_rawseti(lua, -2, 4);
        for (int i = 1; i <= made; ++i) {
            lua_rawgeti(lua, -1, i);
            checks = checks && lua_tonumber(lua, -1) == i + 0.5;
            lua_pop(lua, 1);
        }
        lua_rawgeti(lua, -1, 5);
        checks = checks && lua_isnil(lua, -1) && vm.table_shape(lua, -2) == shape &&
                 lua_objlen(lua, -2) == 6;
        lua_settop(lua, top);
    }
    lua_newtable(lua);
    lua_pushboolean(lua, 1);
    lua_setfield(lua, -2, "x");
    vm.table_fields(lua, -1, fields);
    checks = checks && !fields.hash_empty &&
             !vm.grow_array(lua, lua_topointer(lua, -1), 6, fields) &&
             bytes_counted(lua) == read_at<std::uint64_t>(global_of(lua), k_total_offset);
    lua_settop(lua, top);
    return checks;
}

}  // namespace

void VmInternals::locate(lua_State* lua) {
    collector_ = running_ = nullptr;
    table_apart_ = table_metatable_ = table_node_ = frame_top_ = table_freetop_ = 0;
    table_tag_ = 0;
    table_shape_ = find_table_shape(lua);
    table_array_ = find_table_array(lua, table_shape_);
    const unsigned char* global = global_of(lua);
    if (global == nullptr) return;
    if (collector_checks_out(lua, global)) collector_ = global;
    if (table_array_ != 0) {
        table_metatable_ = find_table_metatable(lua);
        if (!find_table_node(lua, table_shape_, table_node_, empty_node_)) table_node_ = 0;
        table_freetop_ = table_node_ == 0 ? 0 : find_table_freetop(lua, table_shape_, table_node_);
        if (!find_frame(lua, frame_top_, table_tag_)) frame_top_ = 0, table_tag_ = 0;
    }
    if (collector_ != nullptr && table_node_ != 0)
        table_apart_ = find_table_apart(lua, table_shape_, table_array_);
    if (table_apart_ != 0 && !growth_checks_out(lua, *this)) table_apart_ = 0;
    // The running thread: the offset that holds this thread now and a coroutine while it runs.
    auto* found = static_cast<bool*>(lua_newuserdata(lua, k_scanned));
    std::fill_n(found, k_scanned, true);
    lua_pushcclosure(lua, note_running, 1);
    lua_State* coroutine = lua_newthread(lua);
    lua_pushvalue(lua, -2);
    lua_xmove(lua, coroutine, 1);
    bool resumed = lua_resume(coroutine, 0) == 0;
    lua_pop(lua, 1);
    lua_pushvalue(lua, -1);
    lua_call(lua, 0, 0);  // on this thread
    lua_getupvalue(lua, -1, 1);
    found = static_cast<bool*>(lua_touserdata(lua, -1));
    std::size_t matches = 0, offset = 0;
    for (std::size_t field = 0; field < k_scanned; ++field) {
        if (found[field]) ++matches, offset = field * 8;
    }
    lua_pop(lua, 2);
    if (resumed && matches == 1) running_ = global + offset;
}

bool VmInternals::keep_up(lua_State* lua, std::uint64_t used, std::uint64_t limit) {
    floor_ = std::min(floor_, used);
    if (limit == 0 || used <= limit / 2) return false;
    if (collector_ != nullptr) {
        // What LuaJIT's own check does where code makes an object, for all of the debt at once:
        // the step size puts the threshold back where it was, so the growth past it counts.
        auto total = read_at<std::uint64_t>(collector_, k_total_offset);
        auto threshold = read_at<std::uint64_t>(collector_, k_threshold_offset);
        if (total < threshold) return false;
        lua_gc(lua, LUA_GCSTEP, kib(total - threshold));
        return true;
    }
    if (used - floor_ < limit / 16) return false;
    lua_gc(lua, LUA_GCSTEP, kib(used - floor_));
    floor_ = bytes_counted(lua);
    return true;
}

void VmInternals::step_ahead(lua_State* lua, std::uint64_t ahead) {
    // LuaJIT's step size: once code made as much past a step, the next is owed.
    constexpr std::uint64_t k_step_bytes = 1024;
    constexpr std::uint64_t k_most_ahead = std::uint64_t{16} << 20;
    if (collector_ == nullptr || ahead < k_step_bytes) return;
    ahead = std::min(ahead, k_most_ahead);
    auto total = read_at<std::uint64_t>(collector_, k_total_offset);
    auto threshold = read_at<std::uint64_t>(collector_, k_threshold_offset);
    // One step (with any debt left by earlier code) for each step size made past the threshold,
    // as the code's checks would run them; a step that ends a cycle sets the next cycle's start,
    // which the bytes ahead may or may not reach.
    std::uint64_t steps =
        threshold > total + ahead ? 0 : (total + ahead - threshold) / k_step_bytes + 1;
    for (; steps > 0 && threshold <= total + ahead; --steps) {
        lua_gc(lua, LUA_GCSTEP, 0);
        total = read_at<std::uint64_t>(collector_, k_total_offset);
        threshold = read_at<std::uint64_t>(collector_, k_threshold_offset);
    }
    if (threshold > total + ahead) return;
    // Every step owed up to there ran: the next is owed past the bytes ahead.
    std::uint64_t next = total + ahead;
    std::memcpy(const_cast<unsigned char*>(collector_) + k_threshold_offset, &next, sizeof next);
}

void VmInternals::sync_trace_base() const {
    if (running_ == nullptr) return;
    auto* base = read_at<unsigned char*>(running_, 8);
    if (base == nullptr) return;
    auto* thread = read_at<unsigned char*>(running_, 0);
    std::memcpy(thread + k_base_offset, &base, sizeof base);
}

}  // namespace luau::detail
