#include "lib/binser/reader.h"

#include <string_view>

#include "lib/base/text.h"

namespace binser {

std::uint64_t Reader::long_varint(int max_bytes, std::uint8_t last_max) {
    if (error_) return 0;
    std::uint64_t value = 0;
    for (int i = 0; i < max_bytes; ++i) {
        if (pos_ == input_.size()) {
            fail(DecodeError::unexpected_end);
            return 0;
        }
        const std::uint8_t byte = input_[pos_++];
        // The last allowed byte must end the varint and may not carry bits past the width.
        if (i == max_bytes - 1 && byte > last_max) {
            fail(DecodeError::bad_varint);
            return 0;
        }
        value |= std::uint64_t{byte & 0x7Fu} << (7 * i);
        if ((byte & 0x80) == 0) return value;
    }
    fail(DecodeError::bad_varint);
    return 0;
}

void Reader::run_out() {
    pos_ = input_.size();
    fail(DecodeError::unexpected_end);
}

std::string Reader::string() { return std::string(string_view()); }

std::string_view Reader::string_view() {
    const std::uint64_t length = count();
    const auto raw = take(length);
    if (!ok()) return {};
    const std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (!base::is_valid_utf8(text)) {
        fail(DecodeError::bad_utf8);
        return {};
    }
    return text;
}

char32_t Reader::character() {
    const std::uint64_t length = count();
    if (!ok()) return 0;
    if (length > 4) {
        fail(DecodeError::bad_char);
        return 0;
    }
    const auto raw = take(length);
    if (!ok()) return 0;
    const std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (text.empty() || !base::is_valid_utf8(text)) {
        fail(DecodeError::bad_char);
        return 0;
    }
    std::size_t at = 0;
    return base::decode_utf8(text, at);
}

std::span<const std::uint8_t> Reader::bytes_view() { return take(count()); }

std::vector<std::uint8_t> Reader::bytes() {
    const auto raw = bytes_view();
    return {raw.begin(), raw.end()};
}

}  // namespace binser
