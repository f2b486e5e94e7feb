#include "dravo/dravo-net/wire_value.h"

#include <algorithm>
#include <array>

#include "dravo/dravo-net/value_nest.h"
#include "dravo/dravo-net/value_walk.h"
#include "dravo/dravo-net/wire_quat.h"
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

/// Reads the payload of a wire element of kind `kind` (not a list header) into `slot`.
void read_scalar(binser::Reader& r, std::uint32_t kind, Value& slot) {
    auto& storage = slot.storage();
    switch (kind) {
        case 0:
            storage.emplace<bool>(r.boolean());
            return;
        case 1:
            storage.emplace<std::int64_t>(r.i64());
            return;
        case 2:
            storage.emplace<double>(r.f64());
            return;
        case 3:
        case 4: {
            const float a = r.f32();
            const float b = r.f32();
            const float c = r.f32();
            if (kind == 3) {
                storage.emplace<morva::schema::Vec3>(a, b, c);
            } else {
                storage.emplace<morva::schema::Rgb>(a, b, c);
            }
            return;
        }
        case 5:
            storage.emplace<std::string>(r.string());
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
    std::array<std::uint8_t, 6> packed{};
    std::copy(raw.begin(), raw.end(), packed.begin());
    storage.emplace<morva::schema::Quat>(unpack_rotation(rotation_bits(packed)));
}

}  // namespace

std::expected<void, std::string> read_values(binser::Reader& r, ValueList& out) {
    const std::uint64_t total = r.count();
    if (!r.ok()) return {};
    // Every element takes at least one byte.
    if (total > r.remaining()) {
        r.fail(binser::DecodeError::unexpected_end);
        return {};
    }
    constexpr std::uint32_t kinds = std::variant_size_v<WireValue>;
    ValueNester nester(total, out);
    for (std::uint64_t at = 0; at < total; ++at) {
        const std::uint32_t kind = r.variant();
        if (!r.ok()) return {};
        if (kind >= kinds) {
            r.fail(binser::DecodeError::invalid_value);
            return std::unexpected("unknown variant " + std::to_string(kind));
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

}  // namespace dravo::net
