/*
 * Builds the wording of errors for code that reads records out of a `Value`. The `wanted_`
 * functions give the phrase after "expected", `unexpected_text` describes the value that was
 * found, and the `invalid_` functions join the two. `name_list` supplies the known names for the
 * unknown-field and unknown-variant messages. The results carry no place in the text; `positioned`
 * can add one.
 */
#include "lib/json/record_errors.h"

#include <fmt/format.h>

#include "lib/json/writer.h"

namespace json {

std::string wanted_struct(std::string_view name) { return fmt::format("struct {}", name); }

std::string wanted_struct_elements(std::string_view name, std::size_t count) {
    // Only a count of 1 takes the singular, so 0 gives "0 elements".
    return fmt::format("struct {} with {} element{}", name, count, count == 1 ? "" : "s");
}

std::string wanted_tagged_enum(std::string_view name) {
    return fmt::format("internally tagged enum {}", name);
}

std::string wanted_array_of_length(std::size_t length) {
    return fmt::format("an array of length {}", length);
}

std::string unexpected_text(const Value& value) {
    // The kind decides which accessor may be dereferenced, so each case must use the one that
    // matches it.
    switch (value.kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return fmt::format("boolean `{}`", *value.as_bool() ? "true" : "false");
        // Signed and unsigned integers get the same word; the difference lies only in how they are
        // stored.
        case Kind::Int:
            return fmt::format("integer `{}`", *value.as_int());
        case Kind::Uint:
            return fmt::format("integer `{}`", *value.as_uint());
        case Kind::Float:
            return fmt::format("floating point `{}`", float_text(*value.as_float()));
        case Kind::String: {
            // `write_string` appends the text with its quotes, so none are added here.
            std::string quoted;
            write_string(quoted, *value.as_string());
            return "string " + quoted;
        }
        case Kind::Array:
            // Arrays and objects are named without their contents, which keeps the message short
            // whatever their size.
            return "sequence";
        case Kind::Object:
            return "map";
    }
    // Not reached for the kinds listed above. A kind added without a case of its own would be
    // described as "null".
    return "null";
}

std::string invalid_type(const Value& value, std::string_view wanted) {
    return fmt::format("invalid type: {}, expected {}", unexpected_text(value), wanted);
}

std::string invalid_value(const Value& value, std::string_view wanted) {
    return fmt::format("invalid value: {}, expected {}", unexpected_text(value), wanted);
}

std::string invalid_length(std::size_t length, std::string_view wanted) {
    return fmt::format("invalid length {}, expected {}", length, wanted);
}

std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }

std::string duplicate_field(std::string_view name) {
    return fmt::format("duplicate field `{}`", name);
}

// Three or more names give "one of `a`, `b`, `c`". An empty list would leave "one of " with
// nothing after it, so both callers below deal with that case before calling.
std::string name_list(std::span<const std::string_view> names) {
    if (names.size() == 1) return fmt::format("`{}`", names[0]);
    if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += fmt::format("`{}`", names[i]);
    }
    return out;
}

std::string unknown_field(std::string_view name, std::span<const std::string_view> names) {
    if (names.empty()) return fmt::format("unknown field `{}`, there are no fields", name);
    return fmt::format("unknown field `{}`, expected {}", name, name_list(names));
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    if (names.empty()) return fmt::format("unknown variant `{}`, there are no variants", name);
    return fmt::format("unknown variant `{}`, expected {}", name, name_list(names));
}

}  // namespace json
