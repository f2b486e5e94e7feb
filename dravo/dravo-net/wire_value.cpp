#include "dravo/dravo-net/wire_value.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-net/value_walk.h"
#include "dravo/dravo-net/wire_quat.h"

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
    struct Open {
        ValueList items;
        std::uint32_t expected;
    };
    std::vector<Open> open;
    ValueList result;
    std::size_t at = 0;
    for (;;) {
        while (!open.empty() && open.back().expected == 0) {
            Value done = Value::list(std::move(open.back().items));
            open.pop_back();
            if (open.empty()) {
                result.push_back(std::move(done));
            } else {
                open.back().items.push_back(std::move(done));
                --open.back().expected;
            }
        }
        if (at == wire.size()) {
            if (!open.empty()) return std::unexpected(std::string("a list runs past the end"));
            return result;
        }
        const WireValue& element = wire[at++];
        if (const auto* header = std::get_if<wv::List>(&element)) {
            if (open.size() == max_value_depth) {
                return std::unexpected(
                    fmt::format("values nest more than {} lists deep", max_value_depth));
            }
            if (header->count > wire.size() - at) {
                return std::unexpected(
                    fmt::format("a list of {} items runs past the end", header->count));
            }
            Open next{ValueList{}, header->count};
            next.items.reserve(std::min<std::uint32_t>(header->count, 64));
            open.push_back(std::move(next));
            continue;
        }
        Value value = scalar_from_wire(element);
        if (open.empty()) {
            result.push_back(std::move(value));
        } else {
            open.back().items.push_back(std::move(value));
            --open.back().expected;
        }
    }
}

}  // namespace dravo::net
