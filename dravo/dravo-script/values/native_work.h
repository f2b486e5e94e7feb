#pragma once
// The work natives do in proportion to what a script hands them (a text copied or checked, a
// table's entries walked), charged with `luau::charge` (lib/luau/runtime/charge.h) to the
// running script's CPU budget before it is done, at its estimated cost (`text_work`,
// `entry_work` and their kin below): each charge is a budget check, so a script whose budget
// is spent is stopped there with the budget's error, before the native's effects, even where
// no check of its own follows the call (straight-line calls before a yield). On the thread's
// clock the clock itself measures the work and the estimates pace its readings; on the
// deterministic clock they are the time the work counts for. Charging costs an addition until
// a check's worth has added up.
//
// Natives read what a script hands them through the readers here, which charge their walk as
// they go, a block at a time, so that a text far past the budget stops the script inside the
// walk: a text's bytes are copied, checked, decoded or quoted only by a `charged_...` reader
// declared here (`text_bytes` gives them unread, for a length, a byte or a compare;
// `short_text` gives a short one for a lookup), a table's entries are walked only by
// `for_each_entry`, its list items by `for_each_item` and the items of a list a native keeps
// by `for_each_position` (values/tests/native_readers_test holds the script host, the Luau
// library and the blocks to that).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" {
#include <lua.h>
}

#include "dravo/dravo-script/host/native_table.h"
#include "lib/luau/runtime/charge.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/native_charge.h"  // the former names, until every caller says charge
#include "lib/luau/runtime/table_slots.h"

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

/// The estimated cost of stepping over one slot of a table's array or hash part, found empty or
/// not, in nanoseconds: a walk over 2^20 empty slots takes 0.8 to 1.7 ms.
inline constexpr std::uint64_t k_slot_work_ns = 2;

/// The estimated cost of one entity of a list a native builds for a script (the world's
/// candidates looked up, a handle made and stored, the list collected later), in nanoseconds: a
/// query of 4,000 entities took 150 to 280 us in a running room, whose entities lie spread over
/// the heap, and 16 to 30 us over entities made one after another.
inline constexpr std::uint64_t k_entity_list_ns = 50;

/// The work over `bytes` bytes of text, for `luau::charge`.
inline luau::Work text_work(std::uint64_t bytes) {
    return luau::Work::nanoseconds(bytes * k_text_work_ns_per_byte);
}

/// The work of `count` table entries walked, for `luau::charge`.
inline luau::Work entry_work(std::uint64_t count = 1) {
    return luau::Work::nanoseconds(count * k_entry_work_ns);
}

/// The work of `count` name comparisons, for `luau::charge`.
inline luau::Work name_lookup_work(std::uint64_t count) {
    return luau::Work::nanoseconds(count * k_name_lookup_ns);
}

/// The building of a list of `count` entities, for `luau::charge`.
inline luau::Work entity_list_work(std::uint64_t count) {
    return luau::Work::nanoseconds(count * k_entity_list_ns);
}

/// The walk over every slot of the table at `index` (lua_next steps over each, empty or not;
/// where the runtime cannot tell a table's slots, none), for `luau::charge`.
luau::Work walk_work(lua_State* lua, int index);

// The charges' former names, kept until every call site says `luau::charge(lua, ..._work(n))`.
inline void charge_text_work(lua_State* lua, std::uint64_t bytes) {
    luau::charge(lua, text_work(bytes));
}
inline void charge_entry_work(lua_State* lua, std::uint64_t count = 1) {
    luau::charge(lua, entry_work(count));
}
inline void charge_name_lookups(lua_State* lua, std::uint64_t count) {
    luau::charge(lua, name_lookup_work(count));
}
inline void charge_entity_list(lua_State* lua, std::uint64_t count) {
    luau::charge(lua, entity_list_work(count));
}
inline void charge_table_walk(lua_State* lua, int index) {
    luau::charge(lua, walk_work(lua, index));
}

/// Whether `text` is UTF-8, checked whole, the check spent block by block before each block is
/// walked: a text far past the budget stops the script inside its check. May raise the
/// budget's error.
bool charged_utf8(lua_State* lua, std::string_view text);

/// Appends `text` to `out`, the copy spent block by block before each block is copied. May
/// raise the budget's error.
void charged_append(lua_State* lua, std::string_view text, std::string& out);

/// Appends `text` to `out` when it is UTF-8, checked and copied block by block, each block
/// spent before it is walked; gives whether it was (`out` then holds the blocks before the
/// fault). May raise the budget's error.
bool charged_append_utf8(lua_State* lua, std::string_view text, std::string& out);

/// `text` decoded with each byte that is no part of a well-formed character read as U+FFFD,
/// when that gives at most `most` bytes; none for a longer one, whose rest is never read. Only
/// what is read is walked and spent. May raise the budget's error.
std::optional<std::string> charged_lossy(lua_State* lua, std::string_view text, std::size_t most);

/// How many characters of a script's text a refusal shows: a longer text is cut to its first
/// 64, as every quote of a text a player or a script hands the system is.
inline constexpr std::size_t k_shown_chars = 64;

/// What a refusal shows of `text`, a value a script handed over: its first `k_shown_chars`
/// characters, each byte that is no part of a well-formed character read as U+FFFD, unquoted
/// (the refusal quotes it its own way). The rest is never read.
std::string shown_text(std::string_view text);

/// `shown_text` of a script's bytes, what it reads spent first. May raise the budget's error.
std::string charged_shown(lua_State* lua, std::string_view text);

/// The bytes of the string at `index` (empty for any other value), unread: for its length, a
/// byte or a comparison with a short name. Copying, checking, decoding or quoting them is a
/// walk (`charged_text`, `charged_shown`).
std::string_view text_bytes(lua_State* lua, int index);

/// The longest text `short_text` gives.
inline constexpr std::size_t k_short_text_bytes = 256;

/// The bytes of the string at `index` when it holds at most `k_short_text_bytes` (a name to
/// look up, hash or compare with a list), unread; none for a longer text or another value.
std::optional<std::string_view> short_text(lua_State* lua, int index);

/// The string at `index` (which must be one) checked whole as UTF-8 and copied up to `cut`
/// bytes, cut there on a character boundary as a text field cuts it, the walk spent block by
/// block before it is made; none when it is not UTF-8. May raise the budget's error.
std::optional<std::string> charged_utf8_text(lua_State* lua, int index,
                                             std::size_t cut = SIZE_MAX);

/// The string at `index`, or a number as Lua writes it ("%.14g"), copied as it stands (no
/// UTF-8 check), the copy spent first; none for any other value. May raise the budget's error.
std::optional<std::string> charged_copy(lua_State* lua, int index);

/// What `charged_text` refused.
enum class TextFault {
    NotText,  ///< neither a string nor a number
    TooLong,  ///< longer than the limit (nothing was read)
    NotUtf8,  ///< a string that is not UTF-8
};

/// The text at `index` (a string, or a number as `key_text` writes it), refused past `limit`
/// bytes before anything is read, then checked whole as UTF-8 (`charged_utf8`) and copied, the
/// walk spent block by block before it is made. May raise the budget's error.
std::optional<std::string> charged_text(lua_State* lua, int index, TextFault& fault,
                                        std::size_t limit = SIZE_MAX);

/// Walks every entry of the table at `index` (the contents of a read-only one): the walk over
/// its slots is spent before it starts and each entry found before `visit(key, value)` gets the
/// stack indices of its key and value. `visit` may push values (they are popped after it) and
/// gives false to end the walk there. Gives whether the walk reached the end. May raise the
/// budget's error.
template <class Visit>
bool for_each_entry(lua_State* lua, int index, Visit visit) {
    luau::push_table_contents(lua, absolute_index(lua, index));
    const int contents = lua_gettop(lua);
    luau::charge(lua, walk_work(lua, contents));
    bool finished = true;
    lua_pushnil(lua);
    while (lua_next(lua, contents) != 0) {
        luau::charge(lua, entry_work());
        const int key = contents + 1;
        const bool go_on = visit(key, key + 1);
        lua_settop(lua, key);
        if (!go_on) {
            finished = false;
            break;
        }
    }
    lua_settop(lua, contents - 1);
    return finished;
}

/// Walks the list items of the table at `index` (the contents of a read-only one) from 1 up to
/// the first nil, each read raw and spent before it is read; `visit(item, position)` gets the
/// item's stack index and its position, may push values (they are popped after it) and gives
/// false to end the walk there. Gives whether the walk reached the end. May raise the budget's
/// error.
template <class Visit>
bool for_each_item(lua_State* lua, int index, Visit visit) {
    luau::push_table_contents(lua, absolute_index(lua, index));
    const int contents = lua_gettop(lua);
    bool finished = true;
    for (int position = 1;; ++position) {
        luau::charge(lua, entry_work());
        lua_rawgeti(lua, contents, position);
        if (lua_isnil(lua, -1)) break;
        const bool go_on = visit(contents + 1, position);
        lua_settop(lua, contents);
        if (!go_on) {
            finished = false;
            break;
        }
    }
    lua_settop(lua, contents - 1);
    return finished;
}

/// Calls `visit(k)` for k from 0 to `count` - 1 with item `first` + k of the table at `index`
/// pushed (read raw), for a native that reads a list it keeps item by item (a list of names):
/// the reads are spent first, as lookups of a short list's names, so that the loop is a walk
/// the budget sees. `visit` leaves the stack as it found it, the item popped or used. May
/// raise the budget's error.
template <class Visit>
void for_each_position(lua_State* lua, int index, int first, std::size_t count, Visit visit) {
    luau::charge(lua, name_lookup_work(count));
    for (std::size_t k = 0; k < count; ++k) {
        lua_rawgeti(lua, index, first + static_cast<int>(k));
        visit(k);
    }
}

/// Sets every entry of the table at the absolute index `from` into the table at the absolute
/// index `out`, raw and unchanged, walked by `for_each_entry`. May raise the budget's error.
inline void copy_entries(lua_State* lua, int from, int out) {
    for_each_entry(lua, from, [&](int key, int value) {
        lua_pushvalue(lua, key);
        lua_pushvalue(lua, value);
        lua_rawset(lua, out);
        return true;
    });
}

}  // namespace dravo::script
