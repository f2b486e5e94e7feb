#pragma once
// Compact binary reader over a borrowed byte span, the counterpart of Writer. The first fault
// is kept (a sticky error): later reads return empty values and leave it unchanged, so a
// record decoder reads all its fields and checks `ok()` once at the end. Loops over counts
// must stop as soon as the reader has failed (read_list does).

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/binser/decode_error.h"
#include "lib/binser/zigzag.h"

namespace binser {

/// Upper bound (bytes) of what a list decoder reserves ahead of reading its elements.
inline constexpr std::size_t max_reserve_bytes = 1024 * 1024;

/// A decoded value or the fault that stopped decoding.
template <class T>
using Decoded = std::expected<T, DecodeError>;

/// Reads encoded values from the front of a byte span.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> input) : input_(input) {}

    /// True while no read has failed.
    bool ok() const { return !error_; }
    /// The first fault, when a read failed.
    std::optional<DecodeError> error() const { return error_; }
    /// Records `error` unless an earlier fault is already kept.
    void fail(DecodeError error) {
        if (!error_) error_ = error;
    }

    /// Limits the list elements read from now on (all lists together): each element costs at
    /// least one input byte but may take many more bytes of memory, so a caller that knows how
    /// many elements a valid input can hold bounds the memory a forged input can claim.
    void set_element_budget(std::uint64_t elements) { element_budget_ = elements; }
    /// Counts one list element against the budget; fails with too_many_elements past it.
    bool take_element() {
        if (element_budget_ == 0) {
            fail(DecodeError::too_many_elements);
            return false;
        }
        --element_budget_;
        return true;
    }

    /// Bytes not read yet.
    std::size_t remaining() const { return input_.size() - pos_; }
    /// Bytes read so far.
    std::size_t position() const { return pos_; }

    /// One raw byte.
    std::uint8_t u8() {
        if (error_) return 0;
        if (pos_ == input_.size()) {
            fail(DecodeError::unexpected_end);
            return 0;
        }
        return input_[pos_++];
    }
    /// A bool byte; anything but 0 or 1 is bad_bool.
    bool boolean() {
        const std::uint8_t byte = u8();
        if (byte > 1) fail(DecodeError::bad_bool);
        return byte == 1;
    }
    /// A varint of at most 3 bytes whose third byte is at most 3.
    std::uint16_t u16() { return static_cast<std::uint16_t>(varint(3, 3)); }
    /// A varint of at most 5 bytes whose fifth byte is at most 15.
    std::uint32_t u32() { return static_cast<std::uint32_t>(varint(5, 15)); }
    /// A varint of at most 10 bytes whose tenth byte is at most 1.
    std::uint64_t u64() { return varint(10, 1); }
    /// A length or an element count (a u64 varint).
    std::uint64_t count() { return u64(); }
    /// A zig-zag signed 16-bit integer (the u16 varint rules).
    std::int16_t i16() { return static_cast<std::int16_t>(unzigzag(u16())); }
    /// A zig-zag signed 32-bit integer (the u32 varint rules).
    std::int32_t i32() { return static_cast<std::int32_t>(unzigzag(u32())); }
    /// A zig-zag signed 64-bit integer.
    std::int64_t i64() { return unzigzag(u64()); }
    /// Four little-endian bytes.
    float f32() { return std::bit_cast<float>(static_cast<std::uint32_t>(little_endian(4))); }
    /// Eight little-endian bytes.
    double f64() { return std::bit_cast<double>(little_endian(8)); }
    /// A length-prefixed UTF-8 string.
    std::string string();
    /// A length-prefixed UTF-8 string, borrowed from the input (empty after a fault).
    std::string_view string_view();
    /// A char: length at most 4, then UTF-8 bytes of which the first character is taken.
    char32_t character();
    /// A length-prefixed byte string, borrowed from the input.
    std::span<const std::uint8_t> bytes_view();
    /// A length-prefixed byte string, copied.
    std::vector<std::uint8_t> bytes();
    /// An option tag: true when a value follows; anything but 0 or 1 is bad_option_tag.
    bool option_tag() {
        const std::uint8_t byte = u8();
        if (byte > 1) fail(DecodeError::bad_option_tag);
        return byte == 1;
    }
    /// An enumeration's variant index (a varint that must fit in 32 bits).
    std::uint32_t variant() {
        const std::uint64_t index = u64();
        if (index > 0xFFFFFFFFu) {
            fail(DecodeError::variant_too_large);
            return 0;
        }
        return static_cast<std::uint32_t>(index);
    }
    /// The next `n` raw bytes, borrowed from the input.
    std::span<const std::uint8_t> take(std::uint64_t n) {
        if (error_) return {};
        if (n > remaining()) {
            run_out();
            return {};
        }
        const auto out = input_.subspan(pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return out;
    }

    /// The bytes not read yet (none after a fault), for a caller that reads a run of them
    /// itself and then passes over what it read with `skip`.
    std::span<const std::uint8_t> rest() const {
        if (error_) return {};
        return input_.subspan(pos_);
    }
    /// Passes over the first `n` bytes of `rest()`, which the caller has read.
    void skip(std::size_t n) {
        assert(!error_ && n <= remaining());
        pos_ += n;
    }

    /// How many elements of type T to reserve for a declared `count`: none when the count
    /// exceeds the bytes left, and never more than max_reserve_bytes worth.
    template <class T>
    std::size_t reserve_for(std::uint64_t count) const {
        if (count > remaining()) return 0;
        const std::size_t cap = max_reserve_bytes / sizeof(T);
        return count < cap ? static_cast<std::size_t>(count) : cap;
    }

  private:
    /// A varint of at most `max_bytes` (3 or more) bytes whose last byte is at most
    /// `last_max`; one or two bytes (the common cases, never bound by the last-byte rule) are
    /// read here, longer ones out of line.
    std::uint64_t varint(int max_bytes, std::uint8_t last_max) {
        if (!error_ && pos_ < input_.size()) {
            const std::uint8_t first = input_[pos_];
            if (first < 0x80) {
                ++pos_;
                return first;
            }
            if (pos_ + 1 < input_.size() && input_[pos_ + 1] < 0x80) {
                const std::uint64_t value =
                    (first & 0x7Fu) | (std::uint64_t{input_[pos_ + 1]} << 7);
                pos_ += 2;
                return value;
            }
        }
        return long_varint(max_bytes, last_max);
    }
    std::uint64_t long_varint(int max_bytes, std::uint8_t last_max);
    /// Fails with unexpected_end, every byte taken.
    void run_out();
    /// The number of `n` (at most 8) little-endian bytes; 0 with unexpected_end when fewer
    /// are left.
    std::uint64_t little_endian(std::size_t n) {
        if (error_ || remaining() < n) {
            (void)take(n);
            return 0;
        }
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < n; ++i) bits |= std::uint64_t{input_[pos_ + i]} << (8 * i);
        pos_ += n;
        return bits;
    }

    std::span<const std::uint8_t> input_;
    std::size_t pos_ = 0;
    std::optional<DecodeError> error_;
    std::uint64_t element_budget_ = UINT64_MAX;
};

/// Reads a count, then up to that many elements with `read_one(reader)`, stopping at the
/// first fault. The result is meaningful only while `reader.ok()`.
template <class T, class ReadOne>
std::vector<T> read_list(Reader& reader, ReadOne&& read_one) {
    const std::uint64_t count = reader.count();
    std::vector<T> out;
    if (!reader.ok()) return out;
    out.reserve(reader.reserve_for<T>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (!reader.take_element()) break;
        T value = read_one(reader);
        if (!reader.ok()) break;
        out.push_back(std::move(value));
    }
    return out;
}

/// `value` when the reader has not failed, else its fault.
template <class T>
Decoded<T> finish(const Reader& reader, T&& value) {
    if (!reader.ok()) return std::unexpected(*reader.error());
    return std::forward<T>(value);
}

}  // namespace binser
