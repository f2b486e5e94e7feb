#pragma once
// The work natives do in proportion to what a script hands them (a text copied or checked, a
// table's entries walked), counted against the running script's CPU budget so that a script
// cannot spend far past its budget inside a few native calls: the next budget check after the
// call sees the work. Counting costs an addition until a KiB of work has added up.

#include <cstdint>

#include "lib/luau/runtime/native_charge.h"

namespace dravo::script {

/// The work of one table entry or list item walked (a lookup and a value made), counted as
/// that many bytes of text.
inline constexpr std::uint64_t k_entry_work_bytes = 32;

/// Counts the work over `bytes` bytes of text.
inline void charge_text_work(lua_State* lua, std::uint64_t bytes) {
    luau::charge_native_bytes(lua, bytes);
}

/// Counts the work of `count` table entries walked.
inline void charge_entry_work(lua_State* lua, std::uint64_t count = 1) {
    luau::charge_native_bytes(lua, count * k_entry_work_bytes);
}

}  // namespace dravo::script
