#pragma once
// The value operations every block shares: the one equality blocks use before writing a field
// or matching a payload, and the conversions of plain lists into lists of values. The value
// text that warnings quote is `value_debug_text`.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// Equality of two values: the same tag and payload; floats by IEEE comparison (a NaN equals
/// nothing, 0 equals -0), rotations component by component without normalising, lists item
/// by item.
bool block_values_equal(const schema::Value& a, const schema::Value& b);

/// `Str` values of the texts, in order.
schema::ValueList strings_to_values(std::vector<std::string> texts);

/// `Str` values holding copies of the texts, in order.
schema::ValueList text_copies_to_values(std::span<const std::string> texts);

/// Present `Entity` values of the script ids, in order.
schema::ValueList entities_to_values(std::vector<std::uint32_t> ids);

/// `Int` values of the integers, in order.
schema::ValueList ints_to_values(std::vector<std::int64_t> numbers);

/// One point per value: a `Vec3`'s x, y, z, else 0, 0, 0.
std::vector<std::array<float, 3>> values_to_points(std::span<const schema::Value> values);

}  // namespace morva::blocks
