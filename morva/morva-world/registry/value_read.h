#pragma once
// Reading rules shared by the engine kinds' writing conversions: a position past the end of a
// value list, or a value of another variant, gives the caller's fallback; "finite" readers
// treat NaN and infinities as a mismatch; numbers are narrowed to 32-bit floats with IEEE
// rounding (overflow to infinity, never undefined behaviour).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/field_table.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace morva::world::read {

using schema::Value;
using schema::ValueList;
using schema::Vec3;

/// The value at position `i`, or null past the end.
inline const Value* at(const ValueList& values, std::size_t i) {
    return i < values.size() ? &values[i] : nullptr;
}

/// The value a component's values hold for one field of its record, or null past the end
/// (`blocks::held_field`): `field(values, &PartRecord::size)`.
template <typename R, typename M>
const Value* field(const ValueList& values, M R::*member) {
    return blocks::held_field(values, member);
}

/// A 64-bit float as the nearest 32-bit float (out-of-range values become infinities).
float narrow(double value);

/// Whether all three components are finite (the one helper beside `Vec3`).
using rotation::finite;

/// The vector scaled to length `limit` when longer; unchanged otherwise.
Vec3 cap_length(Vec3 v, float limit);

/// The vector with y = 0, its (x, z) length capped at `limit`.
Vec3 level_capped(Vec3 v, float limit);

/// `value` limited to lo..hi.
float clamp(float value, float lo, float hi);

/// A `Bool`, else the fallback.
bool boolean(const Value* v, bool fallback);
/// A `Str`'s text, else the fallback.
std::string text(const Value* v, const char* fallback = "");
/// A `Float` narrowed, unchecked, else the fallback.
float number(const Value* v, float fallback);
/// A finite `Float` narrowed, else the fallback (a finite double beyond the float range is
/// narrowed to an infinity and also gives the fallback).
float finite_number(const Value* v, float fallback);
/// A finite `Float` narrowed and clamped to lo..hi, else the fallback.
float finite_clamped(const Value* v, float fallback, float lo, float hi);
/// A `Float` narrowed and raised to at least 0; NaN gives 0; else the fallback.
float non_negative(const Value* v, float fallback);
/// An `Int` clamped to lo..hi, else the fallback.
std::int64_t integer(const Value* v, std::int64_t fallback, std::int64_t lo, std::int64_t hi);
/// An `Int` clamped to the unsigned 32-bit range, else the fallback.
std::uint32_t u32(const Value* v, std::uint32_t fallback);
/// An `Enum`'s index, else the fallback.
std::uint16_t enum_index(const Value* v, std::uint16_t fallback);
/// A `Vec3` with all components finite, else the fallback.
Vec3 finite_vec3(const Value* v, Vec3 fallback);
/// A `Color`, unchanged, else the fallback.
schema::Rgb color(const Value* v, schema::Rgb fallback);
/// An `Entity`'s optional id; other variants give none.
std::optional<ScriptId> entity(const Value* v);
/// A `List`'s items, or null.
const ValueList* list(const Value* v);

}  // namespace morva::world::read
