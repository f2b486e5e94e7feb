#include "lib/toml_read/map.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "lib/base/float_narrow.h"
#include "lib/base/number_text.h"

namespace toml_read {

namespace {

std::string int_text(Int value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-(value + 1)) + 1
                                           : static_cast<unsigned __int128>(value);
    std::string digits;
    while (magnitude > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    }
    return negative ? "-" + digits : digits;
}

std::string float_text(double value) {
    std::string text = base::number_text(value);
    if (std::isfinite(value) && text.find('.') == std::string::npos) text += ".0";
    return text;
}

Problem at_node(const Node& node, std::string message) {
    return Problem{node.at, node.span, std::move(message)};
}

}  // namespace

std::string found_text(const Node& node) {
    switch (node.kind) {
        case Kind::string:
            return fmt::format("string \"{}\"", node.text);
        case Kind::integer:
            return fmt::format("integer `{}`", int_text(node.integer));
        case Kind::floating:
            return fmt::format("floating point `{}`", float_text(node.floating));
        case Kind::boolean:
            return fmt::format("boolean `{}`", node.boolean ? "true" : "false");
        case Kind::datetime:
            return "datetime";
        case Kind::array:
            return "sequence";
        case Kind::table:
            return "map";
    }
    return "value";
}

Problem invalid_type(const Node& node, std::string_view expected) {
    return at_node(node, fmt::format("invalid type: {}, expected {}", found_text(node), expected));
}

Problem invalid_value(const Node& node, std::string_view expected) {
    return at_node(node, fmt::format("invalid value: {}, expected {}", found_text(node), expected));
}

Problem invalid_length(const Node& node, std::size_t length, std::string_view expected) {
    return at_node(node, fmt::format("invalid length {}, expected {}", length, expected));
}

Problem missing_field(const Node& record, std::string_view key) {
    return at_node(record, fmt::format("missing field `{}`", key));
}

std::string key_list(std::span<const std::string_view> keys) {
    if (keys.size() == 1) return fmt::format("`{}`", keys[0]);
    if (keys.size() == 2) return fmt::format("`{}` or `{}`", keys[0], keys[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", keys[i]);
    }
    return out;
}

Problem unknown_field(const Node& value, std::string_view key,
                      std::span<const std::string_view> keys) {
    if (keys.empty()) return at_node(value, fmt::format("unknown field `{}`, there are no fields", key));
    return at_node(value, fmt::format("unknown field `{}`, expected {}", key, key_list(keys)));
}

Mapped<std::string> read_string(const Node& node) {
    if (node.kind != Kind::string) return std::unexpected(invalid_type(node, "a string"));
    return node.text;
}

Mapped<bool> read_bool(const Node& node) {
    if (node.kind != Kind::boolean) return std::unexpected(invalid_type(node, "a boolean"));
    return node.boolean;
}

Mapped<float> read_f32(const Node& node) {
    if (node.kind == Kind::floating) {
        // The sign of a NaN or a zero stays.
        return std::copysign(base::narrow_to_f32(node.floating),
                             std::signbit(node.floating) ? -1.0f : 1.0f);
    }
    if (node.kind == Kind::integer) {
        constexpr Int u64_max = static_cast<Int>(std::numeric_limits<std::uint64_t>::max());
        constexpr Int i64_min = static_cast<Int>(std::numeric_limits<std::int64_t>::min());
        if (node.integer < i64_min || node.integer > u64_max) {
            return std::unexpected(invalid_type(node, "f32"));
        }
        if (node.integer < 0) return static_cast<float>(static_cast<std::int64_t>(node.integer));
        return static_cast<float>(static_cast<std::uint64_t>(node.integer));
    }
    return std::unexpected(invalid_type(node, "f32"));
}

Mapped<std::uint32_t> read_u32(const Node& node) {
    if (node.kind != Kind::integer) return std::unexpected(invalid_type(node, "u32"));
    if (node.integer < 0 || node.integer > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(invalid_value(node, "u32"));
    }
    return static_cast<std::uint32_t>(node.integer);
}

Mapped<std::uint64_t> read_u64(const Node& node) {
    if (node.kind != Kind::integer) return std::unexpected(invalid_type(node, "u64"));
    if (node.integer < 0 ||
        node.integer > static_cast<Int>(std::numeric_limits<std::uint64_t>::max())) {
        return std::unexpected(invalid_value(node, "u64"));
    }
    return static_cast<std::uint64_t>(node.integer);
}

}  // namespace toml_read
