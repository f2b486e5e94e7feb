// The UTF-8 check of a script's text, spent from its budget block by block.

#include "dravo/dravo-script/values/native_work.h"

#include "dravo/dravo-script/values/script_type.h"
#include "lib/base/text.h"

namespace dravo::script {
namespace {

// The bytes checked between two spends: some 130 us of work.
constexpr std::size_t k_check_block = 64 * 1024;

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string_view text_bytes(lua_State* lua, int index) {
    if (lua_type(lua, index) != LUA_TSTRING) return {};
    std::size_t length = 0;
    const char* chars = lua_tolstring(lua, index, &length);
    return {chars, length};
}

std::optional<std::string> charged_copy(lua_State* lua, int index) {
    const int type = lua_type(lua, index);
    if (type == LUA_TSTRING) {
        const std::string_view text = text_bytes(lua, index);
        charge_text_work(lua, text.size());
        return std::string(text);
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
    const std::string_view text = text_bytes(lua, index);
    if (text.size() > limit) {
        fault = TextFault::TooLong;
        return std::nullopt;
    }
    if (!charged_utf8(lua, text)) {
        fault = TextFault::NotUtf8;
        return std::nullopt;
    }
    return std::string(text);
}

void charge_table_walk(lua_State* lua, int index) {
    if (std::optional<luau::TableSlots> slots = luau::table_slots(lua, index)) {
        luau::spend_native_work(lua, slots->total() * k_slot_work_ns);
    }
}

bool charged_utf8(lua_State* lua, std::string_view text) {
    while (text.size() > k_check_block) {
        // Each block ends before a character's first byte, so the text is UTF-8 when its blocks
        // are. Past three continuation bytes in a row it is not, and the next block starts with
        // one.
        std::size_t end = k_check_block;
        for (int back = 0; back < 3 && continuation_byte(text[end]); ++back) --end;
        charge_text_work(lua, end);
        if (!base::is_valid_utf8(text.substr(0, end))) return false;
        text.remove_prefix(end);
    }
    charge_text_work(lua, text.size());
    return base::is_valid_utf8(text);
}

}  // namespace dravo::script
