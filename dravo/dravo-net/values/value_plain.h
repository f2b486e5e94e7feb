#pragma once
// Plain value elements read straight from the bytes: the fast path of reading a value list
// (for the value readers' .cpp files). Elements that are not lists, well formed and far
// enough from the end of the input are read in runs with one end-of-input check each; every
// other element is left to the reader, which gives the same values and faults.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dravo/dravo-net/values/wire_quat.h"
#include "dravo/dravo-net/values/wire_value.h"
#include "lib/base/text.h"
#include "lib/binser/reader.h"
#include "lib/binser/zigzag.h"
#include "morva/morva-schema/value.h"

namespace dravo::net::plain {

/// The number of `n` (at most 8) little-endian bytes at `p`: one load on a little-endian
/// machine.
[[gnu::always_inline]] inline std::uint64_t little_endian(const std::uint8_t* p, int n) {
    std::uint64_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, p, static_cast<std::size_t>(n));
    } else {
        for (int i = 0; i < n; ++i) bits |= std::uint64_t{p[i]} << (8 * i);
    }
    return bits;
}

[[gnu::always_inline]] inline float f32_at(const std::uint8_t* p) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(little_endian(p, 4)));
}

/// Makes `slot` the string `text`. Emplacing the string from the text would build it in a
/// second value first and move it over; an empty string filled in place costs no move.
[[gnu::always_inline]] inline void set_string(morva::schema::Value& slot, std::string_view text) {
    slot.storage().emplace<std::string>().assign(text.data(), text.size());
}

// The most bytes a plain element other than a string takes (an Int: its kind byte and a
// varint of up to 10 bytes), rounded up: with this many bytes left no read below checks for
// the end of the input.
inline constexpr std::ptrdiff_t plain_margin = 16;

/// The varint at `p` when it ends within its first `n` bytes (which must be readable): its
/// length, with its value in `value`; else 0. Varints of up to two bytes below their width's
/// longest form never break a width's last-byte rule, and neither does any shorter than that.
template <int n>
[[gnu::always_inline]] inline int short_varint(const std::uint8_t* p, std::uint64_t& value) {
    std::uint64_t bits = 0;
    for (int i = 0; i < n; ++i) {
        bits |= std::uint64_t{p[i] & 0x7Fu} << (7 * i);
        if (p[i] < 0x80) {
            value = bits;
            return i + 1;
        }
    }
    return 0;
}

/// True when the `n` bytes at `p` are all ASCII, read eight at a time; a short text with
/// eight bytes readable from its start (before `end`) is one masked read.
[[gnu::always_inline]] inline bool is_ascii(const std::uint8_t* p, std::size_t n,
                                            const std::uint8_t* end) {
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    std::uint64_t word = 0;
    if (n < 8 && end - p >= 8) {
        std::memcpy(&word, p, 8);
        return (word & high_bits & ((std::uint64_t{1} << (8 * n)) - 1)) == 0;
    }
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::memcpy(&word, p + i, 8);
        high |= word;
    }
    for (; i < n; ++i) high |= p[i];
    return (high & high_bits) == 0;
}

/// Reads one element that is not a list header from `p` into a new value at the end of
/// `out`, when it is well formed and its reading needs no check for the end of the input
/// beyond a string's own length (at least `plain_margin` bytes are left): true, with `p` past
/// it. Anything else (a list header, an unknown kind, a bad byte, a varint at the longest
/// form of its width, a string running out or not plainly valid) is left to the reader: false
/// and nothing read. Each element read here holds what the reader would give it.
template <class Top>
[[gnu::always_inline]] inline bool read_plain(const std::uint8_t*& p, const std::uint8_t* end,
                                              Top& out) {
    std::uint64_t v = 0;
    switch (static_cast<WireKind>(p[0])) {
        case WireKind::boolean:
            if (p[1] > 1) return false;
            out.emplace_back().storage().template emplace<bool>(p[1] == 1);
            p += 2;
            return true;
        case WireKind::integer: {
            const int n = short_varint<9>(p + 1, v);
            if (n == 0) return false;
            out.emplace_back().storage().template emplace<std::int64_t>(binser::unzigzag(v));
            p += 1 + n;
            return true;
        }
        case WireKind::number:
            out.emplace_back().storage().template emplace<double>(
                std::bit_cast<double>(little_endian(p + 1, 8)));
            p += 9;
            return true;
        case WireKind::vec3:
            out.emplace_back().storage().template emplace<morva::schema::Vec3>(
                f32_at(p + 1), f32_at(p + 5), f32_at(p + 9));
            p += 13;
            return true;
        case WireKind::color:
            out.emplace_back().storage().template emplace<morva::schema::Rgb>(
                f32_at(p + 1), f32_at(p + 5), f32_at(p + 9));
            p += 13;
            return true;
        case WireKind::text: {
            const int n = short_varint<2>(p + 1, v);
            if (n == 0) return false;
            const std::uint8_t* text = p + 1 + n;
            if (v > static_cast<std::uint64_t>(end - text)) return false;
            const auto len = static_cast<std::size_t>(v);
            const std::string_view view(reinterpret_cast<const char*>(text), len);
            if (!is_ascii(text, len, end) && !base::is_valid_utf8(view)) return false;
            set_string(out.emplace_back(), view);
            p = text + len;
            return true;
        }
        case WireKind::enumeration: {
            const int n = short_varint<2>(p + 1, v);
            if (n == 0) return false;
            out.emplace_back().storage().template emplace<morva::schema::EnumIndex>(
                static_cast<std::uint16_t>(v));
            p += 1 + n;
            return true;
        }
        case WireKind::entity: {
            if (p[1] > 1) return false;
            if (p[1] == 0) {
                out.emplace_back().storage().template emplace<morva::schema::EntityRef>();
                p += 2;
                return true;
            }
            const int n = short_varint<4>(p + 2, v);
            if (n == 0) return false;
            out.emplace_back().storage().template emplace<morva::schema::EntityRef>().id =
                static_cast<std::uint32_t>(v);
            p += 2 + n;
            return true;
        }
        case WireKind::rotation:
            out.emplace_back().storage().template emplace<morva::schema::Quat>(
                unpack_rotation(little_endian(p + 1, 6)));
            p += 7;
            return true;
        default:
            return false;
    }
}

/// Reads up to `left` elements of a value list straight from the reader's bytes while they
/// are plain (see `read_plain`), appending them to `out`; the number read.
template <class Top>
[[gnu::always_inline]] inline std::uint64_t read_plain_run(binser::Reader& r, std::uint64_t left,
                                                           Top& out) {
    const auto rest = r.rest();
    const std::uint8_t* const begin = rest.data();
    const std::uint8_t* const end = begin + rest.size();
    const std::uint8_t* p = begin;
    std::uint64_t done = 0;
    while (done < left && end - p >= plain_margin && read_plain(p, end, out)) ++done;
    r.skip(static_cast<std::size_t>(p - begin));
    return done;
}

}  // namespace dravo::net::plain
