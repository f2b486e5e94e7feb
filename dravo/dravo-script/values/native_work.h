#pragma once
// The work natives do in proportion to what a script hands them (a text copied or checked, a
// table's entries walked), spent from the running script's CPU budget before it is done, at
// its estimated cost: each count is a budget check, so a script whose budget is spent is
// stopped there with the budget's error, before the native's effects, even where
// no check of its own follows the call (straight-line calls before a yield). On the thread's
// clock the clock itself measures the work and the estimates pace its readings; on the
// deterministic clock they are the time the work counts for. Counting costs an addition until
// a check's worth has added up.

#include <cstdint>
#include <string_view>

#include "lib/luau/runtime/native_charge.h"

namespace dravo::script {

/// The estimated cost of a byte of text walked (checked as UTF-8, copied, compared), in
/// nanoseconds: the whole-text check takes 1.5 to 1.9 ns a byte of 4-byte letters, more for
/// plain ones, and a copy follows it.
inline constexpr std::uint64_t k_text_work_ns_per_byte = 2;

/// The estimated cost of one table entry or list item walked (a lookup and a value made), in
/// nanoseconds: a list's items made into values take 220 to 340 ns each.
inline constexpr std::uint64_t k_entry_work_ns = 250;

/// The estimated cost of comparing a key with one name of a short list (a component's fields),
/// in nanoseconds.
inline constexpr std::uint64_t k_name_lookup_ns = 4;

/// Spends the work over `bytes` bytes of text; may raise the budget's error.
inline void charge_text_work(lua_State* lua, std::uint64_t bytes) {
    luau::spend_native_work(lua, bytes * k_text_work_ns_per_byte);
}

/// Spends the work of `count` table entries walked; may raise the budget's error.
inline void charge_entry_work(lua_State* lua, std::uint64_t count = 1) {
    luau::spend_native_work(lua, count * k_entry_work_ns);
}

/// Spends the work of `count` name comparisons; may raise the budget's error.
inline void charge_name_lookups(lua_State* lua, std::uint64_t count) {
    luau::spend_native_work(lua, count * k_name_lookup_ns);
}

/// Whether `text` is UTF-8, checked whole, the check spent block by block before each block is
/// walked: a text far past the budget stops the script inside its check. May raise the
/// budget's error.
bool charged_utf8(lua_State* lua, std::string_view text);

}  // namespace dravo::script
