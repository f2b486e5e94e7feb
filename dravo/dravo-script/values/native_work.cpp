// The UTF-8 check of a script's text, spent from its budget block by block.

#include "dravo/dravo-script/values/native_work.h"

#include "lib/base/text.h"

namespace dravo::script {
namespace {

// The bytes checked between two spends: some 130 us of work.
constexpr std::size_t k_check_block = 64 * 1024;

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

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
