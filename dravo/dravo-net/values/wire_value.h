#pragma once
// WireValue: one element of a flattened value list. A list of typed values crosses the wire
// depth first, each nested list as a header with its item count followed by its items; at most
// 32 lists may be open at once on either side.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "dravo/dravo-net/codec/encode_error.h"
#include "morva/morva-schema/value.h"

namespace binser {
class Reader;
}

namespace dravo::net {

class ValueArena;

/// The most lists a value list may have open at once.
inline constexpr std::uint32_t max_value_depth = 32;

/// The wire kinds of a value, in wire order (Color before Rotation, unlike `Value`).
namespace wv {
struct Bool {
    bool value = false;
    bool operator==(const Bool&) const = default;
};
struct Int {
    std::int64_t value = 0;
    bool operator==(const Int&) const = default;
};
struct Float {
    double value = 0;
    bool operator==(const Float&) const = default;
};
struct Vec3 {
    morva::schema::Vec3 value;
    bool operator==(const Vec3&) const = default;
};
struct Color {
    morva::schema::Rgb value;
    bool operator==(const Color&) const = default;
};
struct Str {
    std::string value;
    bool operator==(const Str&) const = default;
};
struct Enum {
    std::uint16_t index = 0;
    bool operator==(const Enum&) const = default;
};
struct Entity {
    std::optional<std::uint32_t> id;
    bool operator==(const Entity&) const = default;
};
/// A list header: the number of direct items that follow.
struct List {
    std::uint32_t count = 0;
    bool operator==(const List&) const = default;
};
/// A rotation packed into 6 bytes (see wire_quat.h).
struct Rotation {
    std::array<std::uint8_t, 6> packed{};
    bool operator==(const Rotation&) const = default;
};
}  // namespace wv

/// One element of a flattened value list.
using WireValue = std::variant<wv::Bool, wv::Int, wv::Float, wv::Vec3, wv::Color, wv::Str, wv::Enum,
                               wv::Entity, wv::List, wv::Rotation>;

/// The wire kinds by their index in `WireValue`, which is also their tag on the wire.
enum class WireKind : std::uint8_t {
    boolean = 0,
    integer = 1,
    number = 2,
    vec3 = 3,
    color = 4,
    text = 5,
    enumeration = 6,
    entity = 7,
    list = 8,
    rotation = 9,
    /// How many kinds there are (not a kind).
    count,
};

/// Whether the kind's index in `WireValue` holds `T`.
template <WireKind K, class T>
inline constexpr bool wire_kind_holds =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(K), WireValue>, T>;
static_assert(std::variant_size_v<WireValue> == static_cast<std::size_t>(WireKind::count));
static_assert(
    wire_kind_holds<WireKind::boolean, wv::Bool> && wire_kind_holds<WireKind::integer, wv::Int> &&
    wire_kind_holds<WireKind::number, wv::Float> && wire_kind_holds<WireKind::vec3, wv::Vec3> &&
    wire_kind_holds<WireKind::color, wv::Color> && wire_kind_holds<WireKind::text, wv::Str> &&
    wire_kind_holds<WireKind::enumeration, wv::Enum> &&
    wire_kind_holds<WireKind::entity, wv::Entity> && wire_kind_holds<WireKind::list, wv::List> &&
    wire_kind_holds<WireKind::rotation, wv::Rotation>);

/// The index of the list header among the wire kinds.
inline constexpr std::uint32_t list_wire_kind = static_cast<std::uint32_t>(WireKind::list);

/// Flattens `values` depth first; TooDeep when a list would be the 33rd open one.
std::expected<std::vector<WireValue>, EncodeError> values_to_wire(
    const morva::schema::ValueList& values);

/// Rebuilds nested values from a flat list, or the refusal text ("values nest more than 32
/// lists deep", "a list of {n} items runs past the end", "a list runs past the end").
std::expected<morva::schema::ValueList, std::string> values_from_wire(
    std::span<const WireValue> wire);

/// Reads a value list's wire form (its element count, then the elements) from `reader` straight
/// into nested values in `out`, with the faults and refusals of reading the flat elements and
/// then `values_from_wire`: a fault in the bytes stays in the reader; an unknown element kind
/// fails the reader and comes back as "unknown variant {n}"; a refused shape comes back as its
/// text with the reader still good. After any of them `out` is meaningless.
std::expected<void, std::string> read_values(binser::Reader& reader, morva::schema::ValueList& out);

/// `read_values` that appends the top-level values to `out` after what it already holds (the
/// nested lists inside them as their own lists); after a fault or refusal `out` is meaningless.
std::expected<void, std::string> append_values(binser::Reader& reader,
                                               morva::schema::ValueList& out);
/// `append_values` into a decoded update's value buffer.
std::expected<void, std::string> append_values(binser::Reader& reader, ValueArena& out);
/// The rest of `append_values` into a decoded update's value buffer once the list's element
/// count `total` was read (and found no larger than the bytes left) and its first `done`
/// elements were appended.
std::expected<void, std::string> append_remaining_values(binser::Reader& reader,
                                                         std::uint64_t total, std::uint64_t done,
                                                         ValueArena& out);

/// The number of wire elements `values` flatten to, or TooDeep; the same walk as
/// `values_to_wire` without building anything.
std::expected<std::uint64_t, EncodeError> wire_value_count(const morva::schema::ValueList& values);

}  // namespace dravo::net
