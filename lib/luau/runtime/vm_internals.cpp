// LuaJIT internals (see vm_internals.h). LuaJIT 2.1 with 64-bit references, as its headers
// define them: a lua_State holds its global state's address at byte 16 and its frame base at
// byte 32. The global state starts with the allocator function and its data, then the
// collector's state, whose first two 8-byte fields are the bytes allocated and the threshold;
// further on, the running thread is followed by the base of the trace that runs (null off trace).
// A table holds its array size (slot 0 counted) next to its hash mask, both 4-byte fields.

#include "lib/luau/runtime/vm_internals.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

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

}  // namespace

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

void VmInternals::locate(lua_State* lua) {
    collector_ = running_ = nullptr;
    table_shape_ = find_table_shape(lua);
    const unsigned char* global = global_of(lua);
    if (global == nullptr) return;
    if (collector_checks_out(lua, global)) collector_ = global;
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

void VmInternals::keep_up(lua_State* lua, std::uint64_t used, std::uint64_t limit) {
    floor_ = std::min(floor_, used);
    if (limit == 0 || used <= limit / 2) return;
    if (collector_ != nullptr) {
        // What LuaJIT's own check does where code makes an object, for all of the debt at once:
        // the step size puts the threshold back where it was, so the growth past it counts.
        auto total = read_at<std::uint64_t>(collector_, k_total_offset);
        auto threshold = read_at<std::uint64_t>(collector_, k_threshold_offset);
        if (total >= threshold) lua_gc(lua, LUA_GCSTEP, kib(total - threshold));
        return;
    }
    if (used - floor_ < limit / 16) return;
    lua_gc(lua, LUA_GCSTEP, kib(used - floor_));
    floor_ = bytes_counted(lua);
}

void VmInternals::sync_trace_base() const {
    if (running_ == nullptr) return;
    auto* base = read_at<unsigned char*>(running_, 8);
    if (base == nullptr) return;
    auto* thread = read_at<unsigned char*>(running_, 0);
    std::memcpy(thread + k_base_offset, &base, sizeof base);
}

}  // namespace luau::detail
