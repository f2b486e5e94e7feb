#pragma once
// Reads of typed values that never fail: one value (`…_of`, from a pointer that may be null) or
// the value at a position of a list (`…_at`). A missing value, a position past the end or a value
// of another kind reads as the fallback (0, the empty text, false, none), so settings, rows and
// call arguments that no check has seen are read the same way everywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "morva/morva-schema/value.h"

namespace morva::schema {

/// The items of a list that may be missing: none for null.
std::span<const Value> items_of(const ValueList* list);

/// The value at a position of a list, or null past the end.
const Value* item_at(std::span<const Value> values, std::size_t at);

/// A text value's text; the empty text for a missing value or one of another kind.
std::string_view text_of(const Value* value);
/// A bool value's truth; `fallback` for a missing value or one of another kind.
bool bool_of(const Value* value, bool fallback = false);
/// An integer value; `fallback` for a missing value or one of another kind.
std::int64_t int_of(const Value* value, std::int64_t fallback = 0);
/// The script id of an entity value that names an entity; none for a missing value, an empty
/// entity value or one of another kind.
std::optional<std::uint32_t> entity_of(const Value* value);
/// The variant index of an enum value; none for a missing value or one of another kind.
std::optional<std::uint16_t> enum_of(const Value* value);
/// A number value; `fallback` for a missing value or one of another kind.
double float_of(const Value* value, double fallback = 0);
/// A number value, or an integer value as a number; none for a missing value or one of another
/// kind.
std::optional<double> number_of(const Value* value);
/// A number value narrowed to a 32-bit float; `fallback` for a missing value, one of another
/// kind, or a number that is not finite as a 32-bit float (NaN, infinities, beyond its range).
float f32_of(const Value* value, float fallback);
/// A vector value; `fallback` for a missing value or one of another kind.
Vec3 vec3_of(const Value* value, Vec3 fallback = {0, 0, 0});

/// The text at a position; the empty text past the end or for a value of another kind. The
/// reference stays valid while the list does.
const std::string& text_at(std::span<const Value> values, std::size_t at);
/// The list at a position; null past the end or for a value of another kind.
const ValueList* list_at(std::span<const Value> values, std::size_t at);
/// The script id of the entity value at a position (`entity_of` of the item).
std::optional<std::uint32_t> entity_at(std::span<const Value> values, std::size_t at);
/// The truth at a position; `fallback` past the end or for a value of another kind.
bool bool_at(std::span<const Value> values, std::size_t at, bool fallback = false);
/// The integer at a position; `fallback` past the end or for a value of another kind.
std::int64_t int_at(std::span<const Value> values, std::size_t at, std::int64_t fallback = 0);
/// The number at a position, an integer converted; `fallback` past the end or for a value of
/// another kind.
double number_at(std::span<const Value> values, std::size_t at, double fallback = 0);
/// The number at a position narrowed to a 32-bit float: `f32_of` of the item.
float f32_at(std::span<const Value> values, std::size_t at, float fallback);
/// The number at a position, an integer converted, narrowed to a 32-bit float; `fallback` past
/// the end, for a value of another kind or for one that is not finite as a 32-bit float.
float number_f32_at(std::span<const Value> values, std::size_t at, float fallback);

}  // namespace morva::schema
