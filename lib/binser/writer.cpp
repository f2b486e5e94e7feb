#include "lib/binser/writer.h"

#include <string>

#include "lib/base/text.h"

namespace binser {

void Writer::long_varint(std::uint64_t value) {
    // Written in place (at most 10 bytes), then cut to its length.
    const std::size_t at = out_.size();
    std::uint8_t* const bytes = extend(10);
    std::size_t n = 0;
    while (value >= 0x80) {
        bytes[n++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    bytes[n++] = static_cast<std::uint8_t>(value);
    out_.resize(at + n);
}

void Writer::character(char32_t code_point) {
    std::string utf8;
    base::append_utf8(utf8, code_point);
    string(utf8);
}

void Writer::bytes(std::span<const std::uint8_t> data) {
    varint(data.size());
    out_.insert(out_.end(), data.begin(), data.end());
}

}  // namespace binser
