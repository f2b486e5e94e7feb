#include "dravo/dravo-net/wire_value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "dravo/dravo-net/value_arena.h"
#include "dravo/dravo-net/value_nest.h"
#include "dravo/dravo-net/value_walk.h"
#include "dravo/dravo-net/wire_quat.h"
#include "lib/base/text.h"
#include "lib/binser/reader.h"

namespace dravo::net {

using morva::schema::Value;
using morva::schema::ValueList;

std::expected<std::vector<WireValue>, EncodeError> values_to_wire(const ValueList& values) {
    std::vector<WireValue> out;
    const bool ok = walk_values(
        values, [&](std::uint32_t count) { out.push_back(wv::List{count}); },
        [&](const Value& value) { out.push_back(scalar_to_wire(value)); });
    if (!ok) return std::unexpected(TooDeep{max_value_depth});
    return out;
}

std::expected<std::uint64_t, EncodeError> wire_value_count(const ValueList& values) {
    std::uint64_t count = 0;
    const bool ok = walk_values(
        values, [&](std::uint32_t) { ++count; }, [&](const Value&) { ++count; });
    if (!ok) return std::unexpected(TooDeep{max_value_depth});
    return count;
}

namespace {

Value scalar_from_wire(const WireValue& wire) {
    switch (wire.index()) {
        case 0:
            return Value::boolean(std::get<wv::Bool>(wire).value);
        case 1:
            return Value::integer(std::get<wv::Int>(wire).value);
        case 2:
            return Value::number(std::get<wv::Float>(wire).value);
        case 3:
            return Value::vec3(std::get<wv::Vec3>(wire).value);
        case 4:
            return Value::color(std::get<wv::Color>(wire).value);
        case 5:
            return Value::string(std::get<wv::Str>(wire).value);
        case 6:
            return Value::enumeration(std::get<wv::Enum>(wire).index);
        case 7:
            return Value::entity(std::get<wv::Entity>(wire).id);
        default:
            break;
    }
    return Value::rotation(unpack_rotation(rotation_bits(std::get<wv::Rotation>(wire).packed)));
}

}  // namespace

std::expected<ValueList, std::string> values_from_wire(std::span<const WireValue> wire) {
    ValueList values;
    ValueNester nester(wire.size(), values);
    for (const WireValue& element : wire) {
        if (const auto* header = std::get_if<wv::List>(&element)) {
            nester.list(header->count);
        } else {
            nester.scalar() = scalar_from_wire(element);
        }
    }
    if (auto done = nester.finish(); !done) return std::unexpected(std::move(done.error()));
    return values;
}

namespace {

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

/// Reads the payload of a wire element of kind `kind` (not a list header) into `slot`. A
/// fixed-size payload is taken at once: too few bytes fail the reader as its field-by-field
/// reads would.
[[gnu::always_inline]] inline void read_scalar(binser::Reader& r, std::uint32_t kind, Value& slot) {
    auto& storage = slot.storage();
    switch (kind) {
        case 0:
            storage.emplace<bool>(r.boolean());
            return;
        case 1:
            storage.emplace<std::int64_t>(r.i64());
            return;
        case 2: {
            const auto raw = r.take(8);
            if (raw.size() != 8) return;
            storage.emplace<double>(std::bit_cast<double>(little_endian(raw.data(), 8)));
            return;
        }
        case 3:
        case 4: {
            const auto raw = r.take(12);
            if (raw.size() != 12) return;
            const float a = f32_at(raw.data());
            const float b = f32_at(raw.data() + 4);
            const float c = f32_at(raw.data() + 8);
            if (kind == 3) {
                storage.emplace<morva::schema::Vec3>(a, b, c);
            } else {
                storage.emplace<morva::schema::Rgb>(a, b, c);
            }
            return;
        }
        case 5:
            // Copied once, straight into the value.
            set_string(slot, r.string_view());
            return;
        case 6:
            storage.emplace<morva::schema::EnumIndex>(r.u16());
            return;
        case 7: {
            auto& entity = storage.emplace<morva::schema::EntityRef>();
            if (r.option_tag() && r.ok()) entity.id = r.u32();
            return;
        }
        default:
            break;
    }
    const auto raw = r.take(6);
    if (raw.size() != 6) return;
    storage.emplace<morva::schema::Quat>(unpack_rotation(little_endian(raw.data(), 6)));
}

constexpr std::uint32_t kinds = std::variant_size_v<WireValue>;

std::expected<void, std::string> unknown_kind(binser::Reader& r, std::uint32_t kind) {
    r.fail(binser::DecodeError::invalid_value);
    return std::unexpected("unknown variant " + std::to_string(kind));
}

/// Reads the last `left` elements of a value list, of which the first is a list header whose
/// kind was just read, nesting them after what `out` holds.
template <class Top>
std::expected<void, std::string> nest_rest(binser::Reader& r, std::uint64_t left, Top& out) {
    BasicValueNester<Top> nester(left, out);
    std::uint32_t kind = list_wire_kind;
    for (std::uint64_t at = 0; at < left; ++at) {
        if (at > 0) {
            kind = r.variant();
            if (!r.ok()) return {};
            if (kind >= kinds) return unknown_kind(r, kind);
        }
        if (kind == list_wire_kind) {
            const std::uint32_t count = r.u32();
            if (!r.ok()) return {};
            nester.list(count);
            continue;
        }
        // Once the shape is refused the rest is still read: a fault in its bytes comes first.
        read_scalar(r, kind, nester.scalar());
        if (!r.ok()) return {};
    }
    return nester.finish();
}

// The most bytes a plain element other than a string takes (an Int: its kind byte and a
// varint of up to 10 bytes), rounded up: with this many bytes left no read below checks for
// the end of the input.
constexpr std::ptrdiff_t plain_margin = 16;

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
    switch (p[0]) {
        case 0:
            if (p[1] > 1) return false;
            out.emplace_back().storage().template emplace<bool>(p[1] == 1);
            p += 2;
            return true;
        case 1: {
            const int n = short_varint<9>(p + 1, v);
            if (n == 0) return false;
            out.emplace_back().storage().template emplace<std::int64_t>(binser::unzigzag(v));
            p += 1 + n;
            return true;
        }
        case 2:
            out.emplace_back().storage().template emplace<double>(
                std::bit_cast<double>(little_endian(p + 1, 8)));
            p += 9;
            return true;
        case 3:
            out.emplace_back().storage().template emplace<morva::schema::Vec3>(
                f32_at(p + 1), f32_at(p + 5), f32_at(p + 9));
            p += 13;
            return true;
        case 4:
            out.emplace_back().storage().template emplace<morva::schema::Rgb>(
                f32_at(p + 1), f32_at(p + 5), f32_at(p + 9));
            p += 13;
            return true;
        case 5: {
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
        case 6: {
            const int n = short_varint<2>(p + 1, v);
            if (n == 0) return false;
            out.emplace_back().storage().template emplace<morva::schema::EnumIndex>(
                static_cast<std::uint16_t>(v));
            p += 1 + n;
            return true;
        }
        case 7: {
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
        case 9:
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

template <class Top>
std::expected<void, std::string> append_into(binser::Reader& r, Top& out) {
    const std::uint64_t total = r.count();
    if (!r.ok()) return {};
    // Every element takes at least one byte.
    if (total > r.remaining()) {
        r.fail(binser::DecodeError::unexpected_end);
        return {};
    }
    if (out.empty()) out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(total, 64)));
    // Elements before the first list header can only be top-level scalars, which need no
    // nesting: the common flat list is read straight into `out`, plain elements in runs and
    // the others one by one through the reader.
    for (std::uint64_t at = 0; at < total; ++at) {
        at += read_plain_run(r, total - at, out);
        if (at == total) break;
        const std::uint32_t kind = r.variant();
        if (!r.ok()) return {};
        if (kind >= kinds) return unknown_kind(r, kind);
        if (kind == list_wire_kind) return nest_rest(r, total - at, out);
        read_scalar(r, kind, out.emplace_back());
        if (!r.ok()) return {};
    }
    return {};
}

}  // namespace

std::expected<void, std::string> read_values(binser::Reader& r, ValueList& out) {
    out.clear();
    return append_into(r, out);
}

std::expected<void, std::string> append_values(binser::Reader& r, ValueList& out) {
    return append_into(r, out);
}

std::expected<void, std::string> append_values(binser::Reader& r, ValueArena& out) {
    return append_into(r, out);
}

}  // namespace dravo::net
