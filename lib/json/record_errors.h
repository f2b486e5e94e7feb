#pragma once
// The texts of record readers built on the reader: what a value is ("integer `5`", "string
// \"x\"", "sequence"), and the messages "invalid type: {found}, expected {wanted}",
// "invalid value: {found}, expected {wanted}", "invalid length {n}, expected {wanted}",
// "missing field `{}`", "duplicate field `{}`", "unknown field `{}`, expected {names}" and
// "unknown variant `{}`, expected {names}". The words for what a reader wants are below.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "lib/json/value.h"

namespace json {

/// Words for what a reader wants.
namespace wanted {
inline constexpr std::string_view string = "a string";
inline constexpr std::string_view map = "a map";
inline constexpr std::string_view sequence = "a sequence";
inline constexpr std::string_view f64 = "f64";
inline constexpr std::string_view u16 = "u16";
inline constexpr std::string_view u32 = "u32";
/// An unsigned integer of the machine word.
inline constexpr std::string_view usize = "usize";
inline constexpr std::string_view boolean = "a boolean";
inline constexpr std::string_view field_identifier = "field identifier";
inline constexpr std::string_view variant_identifier = "variant identifier";
}  // namespace wanted

/// "struct {name}".
std::string wanted_struct(std::string_view name);
/// "struct {name} with {count} elements" ("element" for one), for a record read from an array.
std::string wanted_struct_elements(std::string_view name, std::size_t count);
/// "internally tagged enum {name}".
std::string wanted_tagged_enum(std::string_view name);
/// "an array of length {n}".
std::string wanted_array_of_length(std::size_t length);

/// What a value is: "null", "boolean `true`", "integer `-3`", "floating point `2.0`",
/// "string \"text\"", "sequence" or "map".
std::string unexpected_text(const Value& value);

/// "invalid type: {unexpected_text(value)}, expected {wanted}".
std::string invalid_type(const Value& value, std::string_view wanted);
/// "invalid value: {unexpected_text(value)}, expected {wanted}".
std::string invalid_value(const Value& value, std::string_view wanted);
/// "invalid length {length}, expected {wanted}".
std::string invalid_length(std::size_t length, std::string_view wanted);
/// "missing field `{name}`".
std::string missing_field(std::string_view name);
/// "duplicate field `{name}`".
std::string duplicate_field(std::string_view name);
/// "unknown field `{name}`, expected {names}", or ", there are no fields" without names.
std::string unknown_field(std::string_view name, std::span<const std::string_view> names);
/// "unknown variant `{name}`, expected {names}", or ", there are no variants".
std::string unknown_variant(std::string_view name, std::span<const std::string_view> names);
/// The names in backquotes: "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_list(std::span<const std::string_view> names);

}  // namespace json
