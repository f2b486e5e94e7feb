#include "lib/binser/writer.h"

#include <bit>
#include <string>

#include "lib/base/text.h"

namespace binser {

void Writer::varint(std::uint64_t value) {
    while (value >= 0x80) {
        out_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(value));
}

void Writer::i64(std::int64_t value) { varint(zigzag(value)); }

void Writer::f32(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::f64(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::string(std::string_view text) {
    varint(text.size());
    out_.insert(out_.end(), text.begin(), text.end());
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
