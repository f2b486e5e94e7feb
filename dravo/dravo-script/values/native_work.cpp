// The charged readers of a script's texts: each walk spent from its budget block by block.

#include "dravo/dravo-script/values/native_work.h"

#include <algorithm>

#include "dravo/dravo-script/values/script_type.h"
#include "lib/base/text.h"

namespace dravo::script {
namespace {

// The bytes walked between two spends: some 130 us of work.
constexpr std::size_t k_check_block = 64 * 1024;

constexpr std::string_view k_replacement = "\xEF\xBF\xBD";

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the block of `text` walked next: at most `k_check_block` bytes, ending before a
// character's first byte where the text goes on, so that the text is UTF-8 when its blocks are.
// Past three continuation bytes in a row it is not, and the next block starts with one.
std::size_t next_block(std::string_view text) {
    if (text.size() <= k_check_block) return text.size();
    std::size_t end = k_check_block;
    for (int back = 0; back < 3 && continuation_byte(text[end]); ++back) --end;
    return end;
}

// Appends `text` decoded (a byte that is no part of a well-formed character as U+FFFD) to
// `out` until the next character would take `out` past `most_bytes` or the characters past
// `most_chars`; gives the bytes read. With `lua`, each block is spent before it is read.
std::size_t decode_lossy(lua_State* lua, std::string_view text, std::size_t most_bytes,
                         std::size_t most_chars, std::string& out) {
    std::size_t at = 0;
    std::size_t spent = 0;
    for (std::size_t chars = 0; at < text.size() && chars < most_chars; ++chars) {
        if (lua != nullptr && at >= spent) {
            spent = std::min(text.size(), at + k_check_block);
            luau::charge(lua, text_work(spent - at));
        }
        const std::size_t length = base::utf8_sequence_length(text, at);
        const std::string_view character = length == 0 ? k_replacement : text.substr(at, length);
        if (out.size() + character.size() > most_bytes) break;
        out.append(character);
        at += length == 0 ? 1 : length;
    }
    return at;
}

}  // namespace

std::string_view text_bytes(lua_State* lua, int index) {
    if (lua_type(lua, index) != LUA_TSTRING) return {};
    std::size_t length = 0;
    const char* chars = lua_tolstring(lua, index, &length);
    return {chars, length};
}

std::optional<std::string_view> short_text(lua_State* lua, int index) {
    const std::string_view text = text_bytes(lua, index);
    if (text.size() > k_short_text_bytes || lua_type(lua, index) != LUA_TSTRING) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> charged_copy(lua_State* lua, int index) {
    const int type = lua_type(lua, index);
    if (type == LUA_TSTRING) {
        const std::string_view bytes = text_bytes(lua, index);
        // A text of one block is spent and copied at once.
        if (bytes.size() <= k_check_block) {
            luau::charge(lua, text_work(bytes.size()));
            return std::string(bytes);
        }
        std::string text;
        text.reserve(bytes.size());
        charged_append(lua, bytes, text);
        return text;
    }
    if (type != LUA_TNUMBER) return std::nullopt;
    // Converted on a copy: the value at `index` stays a number (a key of a walk stays valid).
    lua_pushvalue(lua, index);
    std::size_t length = 0;
    const char* chars = lua_tolstring(lua, -1, &length);
    std::string text(chars, length);
    lua_pop(lua, 1);
    return text;
}

std::optional<std::string> charged_text(lua_State* lua, int index, TextFault& fault,
                                        std::size_t limit) {
    const int type = lua_type(lua, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        fault = TextFault::NotText;
        return std::nullopt;
    }
    if (type == LUA_TNUMBER) return key_text(lua, index);
    if (lua_objlen(lua, index) > limit) {
        fault = TextFault::TooLong;
        return std::nullopt;
    }
    std::optional<std::string> text = charged_utf8_text(lua, index);
    if (!text) fault = TextFault::NotUtf8;
    return text;
}

std::optional<std::string> charged_utf8_text(lua_State* lua, int index, std::size_t cut) {
    const std::string_view text = text_bytes(lua, index);
    // A text of one block is spent, checked and copied at once.
    if (text.size() <= k_check_block) {
        luau::charge(lua, text_work(text.size()));
        if (!base::is_valid_utf8(text)) return std::nullopt;
        return std::string(base::cut_at_byte_limit(text, cut));
    }
    const std::string_view kept = base::cut_at_byte_limit(text, cut);
    std::string out;
    out.reserve(kept.size());
    // The part past the cut is a character's first byte or nothing: checked on its own, the
    // two parts are UTF-8 when the whole is.
    if (!charged_append_utf8(lua, kept, out) || !charged_utf8(lua, text.substr(kept.size()))) {
        return std::nullopt;
    }
    return out;
}

luau::Work walk_work(lua_State* lua, int index) {
    const std::optional<luau::TableSlots> slots = luau::table_slots(lua, index);
    return slots ? luau::Work::nanoseconds(slots->total() * k_slot_work_ns) : luau::Work::none();
}

bool charged_utf8(lua_State* lua, std::string_view text) {
    do {
        const std::size_t end = next_block(text);
        luau::charge(lua, text_work(end));
        if (!base::is_valid_utf8(text.substr(0, end))) return false;
        text.remove_prefix(end);
    } while (!text.empty());
    return true;
}

void charged_append(lua_State* lua, std::string_view text, std::string& out) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.size(), k_check_block);
        luau::charge(lua, text_work(end));
        out.append(text.substr(0, end));
        text.remove_prefix(end);
    }
}

bool charged_append_utf8(lua_State* lua, std::string_view text, std::string& out) {
    while (!text.empty()) {
        const std::size_t end = next_block(text);
        // The check and the copy (a byte's estimate holds both).
        luau::charge(lua, text_work(end));
        const std::string_view block = text.substr(0, end);
        if (!base::is_valid_utf8(block)) return false;
        out.append(block);
        text.remove_prefix(end);
    }
    return true;
}

std::optional<std::string> charged_lossy(lua_State* lua, std::string_view text,
                                         std::size_t most) {
    std::string out;
    if (decode_lossy(lua, text, most, SIZE_MAX, out) < text.size()) return std::nullopt;
    return out;
}

std::string shown_text(std::string_view text) {
    std::string out;
    decode_lossy(nullptr, text, SIZE_MAX, k_shown_chars, out);
    return out;
}

std::string charged_shown(lua_State* lua, std::string_view text) {
    // What is shown is at most four bytes a character.
    luau::charge(lua, text_work(std::min(text.size(), 4 * k_shown_chars)));
    return shown_text(text);
}

}  // namespace dravo::script
