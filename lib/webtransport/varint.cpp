#include "lib/webtransport/varint.h"

namespace webtransport {

std::optional<VarintRead> read_varint(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    const std::size_t size = std::size_t{1} << (bytes[0] >> 6);
    if (bytes.size() < size) return std::nullopt;
    std::uint64_t value = bytes[0] & 0x3f;
    for (std::size_t i = 1; i < size; ++i) value = (value << 8) | bytes[i];
    return VarintRead{value, size};
}

std::size_t varint_size(std::uint64_t value) {
    if (value < 0x40) return 1;
    if (value < 0x4000) return 2;
    if (value < 0x40000000) return 4;
    return 8;
}

void append_varint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    const std::size_t size = varint_size(value);
    const std::uint8_t prefix = size == 1 ? 0x00 : size == 2 ? 0x40 : size == 4 ? 0x80 : 0xc0;
    for (std::size_t i = 0; i < size; ++i) {
        auto byte = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
        if (i == 0) byte |= prefix;
        out.push_back(byte);
    }
}

base::Result<std::optional<Tlv>> read_tlv(std::span<const std::uint8_t> bytes,
                                          std::uint64_t max_value, std::string_view what) {
    const auto type = read_varint(bytes);
    if (!type) return std::optional<Tlv>{};
    const auto length = read_varint(bytes.subspan(type->size));
    if (!length) return std::optional<Tlv>{};
    if (length->value > max_value) {
        return base::fail("{} of type {:#x} declares {} bytes, more than {}", what, type->value,
                          length->value, max_value);
    }
    const std::size_t head = type->size + length->size;
    if (bytes.size() - head < length->value) return std::optional<Tlv>{};
    const auto size = static_cast<std::size_t>(length->value);
    return Tlv{type->value, bytes.subspan(head, size), head + size};
}

}  // namespace webtransport
