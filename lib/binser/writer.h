#pragma once
// Compact binary writer: fields back to back with no tags or padding. Unsigned integers,
// lengths and counts as LEB128 varints (shortest form), signed integers zig-zagged, floats
// little-endian, bools and option tags as one byte 0 or 1, strings and byte strings
// length-prefixed.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lib/binser/zigzag.h"

namespace binser {

/// Appends encoded values to a caller-owned byte buffer.
class Writer {
  public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    /// One raw byte.
    void u8(std::uint8_t value) { out_.push_back(value); }
    /// One byte, 0 or 1.
    void boolean(bool value) { out_.push_back(value ? 1 : 0); }
    /// An unsigned integer of any width (u16, u32, u64), a length or a count.
    void varint(std::uint64_t value) {
        if (value < 0x80) {
            out_.push_back(static_cast<std::uint8_t>(value));
            return;
        }
        if (value < 0x4000) {
            std::uint8_t* at = extend(2);
            at[0] = static_cast<std::uint8_t>(value | 0x80);
            at[1] = static_cast<std::uint8_t>(value >> 7);
            return;
        }
        long_varint(value);
    }
    /// A signed 64-bit integer: zig-zag, then as an unsigned varint.
    void i64(std::int64_t value) { varint(zigzag(value)); }
    /// Four bytes, IEEE 754, little-endian.
    void f32(float value) { store_le(extend(4), std::bit_cast<std::uint32_t>(value)); }
    /// Eight bytes, IEEE 754, little-endian.
    void f64(double value) { store_le(extend(8), std::bit_cast<std::uint64_t>(value)); }
    /// Byte length, then the bytes (the caller passes UTF-8).
    void string(std::string_view text) {
        varint(text.size());
        out_.insert(out_.end(), text.begin(), text.end());
    }
    /// One character as a string of its 1 to 4 UTF-8 bytes (`code_point` at most U+10FFFF).
    void character(char32_t code_point);
    /// Length, then the raw bytes.
    void bytes(std::span<const std::uint8_t> data);
    /// The tag of an optional value: 1 when a value follows, else 0.
    void option_tag(bool present) { out_.push_back(present ? 1 : 0); }

    /// The buffer written to.
    std::vector<std::uint8_t>& buffer() { return out_; }

  private:
    /// A varint of three bytes or more.
    void long_varint(std::uint64_t value);
    /// `n` new bytes at the end of the buffer, to be written through the pointer returned.
    std::uint8_t* extend(std::size_t n) {
        const std::size_t at = out_.size();
        out_.resize(at + n);
        return out_.data() + at;
    }
    /// Stores the little-endian bytes of `bits` at `at`.
    template <class Bits>
    static void store_le(std::uint8_t* at, Bits bits) {
        for (std::size_t i = 0; i < sizeof(Bits); ++i) {
            at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    }

    std::vector<std::uint8_t>& out_;
};

}  // namespace binser
