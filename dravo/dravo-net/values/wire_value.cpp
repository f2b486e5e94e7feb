#include "dravo/dravo-net/values/wire_value.h"

#include <algorithm>
#include <array>
#include <bit>

#include "dravo/dravo-net/values/value_arena.h"
#include "dravo/dravo-net/values/value_nest.h"
#include "dravo/dravo-net/values/value_plain.h"
#include "dravo/dravo-net/values/value_walk.h"
#include "dravo/dravo-net/values/wire_quat.h"
#include "lib/binser/reader.h"

namespace dravo::net {

using morva::schema::Value;
using morva::schema::ValueList;

std::expected<std::vector<WireValue>, EncodeError> values_to_wire(const ValueList& values) {
    std::vector<WireValue> out;
    const bool ok = walk_values(
        values, [&](std::uint32_t count) { out.emplace_back(wv::List{count}); },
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
    switch (static_cast<WireKind>(wire.index())) {
        case WireKind::boolean:
            return Value::boolean(std::get<wv::Bool>(wire).value);
        case WireKind::integer:
            return Value::integer(std::get<wv::Int>(wire).value);
        case WireKind::number:
            return Value::number(std::get<wv::Float>(wire).value);
        case WireKind::vec3:
            return Value::vec3(std::get<wv::Vec3>(wire).value);
        case WireKind::color:
            return Value::color(std::get<wv::Color>(wire).value);
        case WireKind::text:
            return Value::string(std::get<wv::Str>(wire).value);
        case WireKind::enumeration:
            return Value::enumeration(std::get<wv::Enum>(wire).index);
        case WireKind::entity:
            return Value::entity(std::get<wv::Entity>(wire).id);
        case WireKind::list:
        case WireKind::rotation:
        case WireKind::count:
            break;
    }
    // Lists never reach here: the nester takes their headers.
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

using plain::f32_at;
using plain::little_endian;
using plain::read_plain_run;
using plain::set_string;

/// Reads the payload of a wire element of kind `kind` (not a list header) into `slot`. A
/// fixed-size payload is taken at once: too few bytes fail the reader as its field-by-field
/// reads would.
[[gnu::always_inline]] inline void read_scalar(binser::Reader& r, std::uint32_t kind, Value& slot) {
    auto& storage = slot.storage();
    switch (static_cast<WireKind>(kind)) {
        case WireKind::boolean:
            storage.emplace<bool>(r.boolean());
            return;
        case WireKind::integer:
            storage.emplace<std::int64_t>(r.i64());
            return;
        case WireKind::number: {
            const auto raw = r.take(8);
            if (raw.size() != 8) return;
            storage.emplace<double>(std::bit_cast<double>(little_endian(raw.data(), 8)));
            return;
        }
        case WireKind::vec3:
        case WireKind::color: {
            const auto raw = r.take(12);
            if (raw.size() != 12) return;
            const float a = f32_at(raw.data());
            const float b = f32_at(raw.data() + 4);
            const float c = f32_at(raw.data() + 8);
            if (static_cast<WireKind>(kind) == WireKind::vec3) {
                storage.emplace<morva::schema::Vec3>(a, b, c);
            } else {
                storage.emplace<morva::schema::Rgb>(a, b, c);
            }
            return;
        }
        case WireKind::text:
            // Copied once, straight into the value.
            set_string(slot, r.string_view());
            return;
        case WireKind::enumeration:
            storage.emplace<morva::schema::EnumIndex>(r.u16());
            return;
        case WireKind::entity: {
            auto& entity = storage.emplace<morva::schema::EntityRef>();
            if (r.option_tag() && r.ok()) entity.id = r.u32();
            return;
        }
        case WireKind::list:
        case WireKind::rotation:
        case WireKind::count:
            break;
    }
    // The last kind: a rotation (callers take list headers and unknown kinds first).
    const auto raw = r.take(6);
    if (raw.size() != 6) return;
    storage.emplace<morva::schema::Quat>(unpack_rotation(little_endian(raw.data(), 6)));
}

constexpr std::uint32_t kinds = static_cast<std::uint32_t>(WireKind::count);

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

/// Reads the elements of a value list of `total` (at most the bytes left) after its first
/// `at`, nesting them after what `out` holds.
template <class Top>
std::expected<void, std::string> append_counted(binser::Reader& r, std::uint64_t total,
                                                std::uint64_t at, Top& out) {
    // Elements before the first list header can only be top-level scalars, which need no
    // nesting: the common flat list is read straight into `out`, plain elements in runs and
    // the others one by one through the reader.
    while (at < total) {
        at += read_plain_run(r, total - at, out);
        if (at == total) break;
        const std::uint32_t kind = r.variant();
        if (!r.ok()) return {};
        if (kind >= kinds) return unknown_kind(r, kind);
        if (kind == list_wire_kind) return nest_rest(r, total - at, out);
        read_scalar(r, kind, out.emplace_back());
        if (!r.ok()) return {};
        ++at;
    }
    return {};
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
    return append_counted(r, total, 0, out);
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

std::expected<void, std::string> append_remaining_values(binser::Reader& r, std::uint64_t total,
                                                         std::uint64_t done, ValueArena& out) {
    return append_counted(r, total, done, out);
}

}  // namespace dravo::net
