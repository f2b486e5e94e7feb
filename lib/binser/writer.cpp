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

namespace {

// Appends the little-endian bytes of `bits` with one size change.
template <class Bits>
void append_le(std::vector<std::uint8_t>& out, Bits bits) {
    const std::size_t at = out.size();
    out.resize(at + sizeof(Bits));
    for (std::size_t i = 0; i < sizeof(Bits); ++i) {
        out[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

}  // namespace

void Writer::f32(float value) { append_le(out_, std::bit_cast<std::uint32_t>(value)); }

void Writer::f64(double value) { append_le(out_, std::bit_cast<std::uint64_t>(value)); }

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
