#pragma once
// Fitting a typed value to the type of the slot that is to hold it: numbers are clamped, floats
// checked for finiteness, whole floats accepted as integers, colours clamped, texts and lists cut
// to their limits, rotations normalised, records fitted field by field. Repairs are silent; what
// cannot be repaired is refused with one lower-case message without a path.

#include <cstdint>
#include <expected>
#include <string>

#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace morva::schema {

/// The value fitted to the type, or the refusal message. A Str or List keeps its storage.
std::expected<Value, std::string> coerce_value(Value value, const FieldType& type);

/// Whether `coerce_value` would give the value back unchanged: its kind is the type's and it
/// is already within the type's limits. Reads only; never allocates.
bool fits_unchanged(const Value& value, const FieldType& type);

/// The number raised to min when below it, then lowered to max when above it (NaN bounds
/// leave that side open; min above max gives max).
double clamp_number(double value, const NumberType& range);

/// The integer raised to min when below it, then lowered to max when above it.
std::int64_t clamp_int(std::int64_t value, const IntType& range);

/// A whole finite float as a signed 64-bit integer, saturating at the ends of the range.
std::int64_t saturating_int(double whole);

/// Cuts the text in place to at most `max_bytes` bytes, on a UTF-8 character boundary; true
/// when it was shortened. A cut text holds no more storage than its bytes need.
bool cut_text(std::string& text, std::uint64_t max_bytes);

/// The refusal text "expected {type text}, got {kind text}".
std::string mismatch_message(const FieldType& type, std::string_view got);

}  // namespace morva::schema
