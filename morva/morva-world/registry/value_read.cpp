/*
 * Turns a possibly null pointer to a schema value into a plain C++ value. A reader asks for one
 * variant, and a null pointer and a wrong variant end alike in the fallback, or in nothing for
 * entity and list. Only a value that was found is then narrowed, clamped or tested; fallbacks skip
 * those steps.
 */
#include "morva/morva-world/registry/value_read.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/base/float_narrow.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::world::read {

float narrow(double value) { return base::narrow_to_f32(value); }

// Squares are taken in 64 bits, where no finite float overflows. With limit 2.5, (3, 0, 4) has 25
// > 6.25 and is scaled by 0.5 to (1.5, 0, 2). A zero vector returns early, before the division.
Vec3 cap_length(Vec3 v, float limit) {
    double len_sq = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    if (len_sq <= double(limit) * limit) return v;
    double scale = limit / std::sqrt(len_sq);
    return Vec3{float(v.x * scale), float(v.y * scale), float(v.z * scale)};
}

Vec3 level_capped(Vec3 v, float limit) {
    Vec3 level{v.x, 0.0f, v.z};
    return cap_length(level, limit);
}

// NaN passes through unchanged, since both comparisons with it are false.
float clamp(float value, float lo, float hi) { return std::min(std::max(value, lo), hi); }

bool boolean(const Value* v, bool fallback) {
    const bool* b = v ? v->as_bool() : nullptr;
    return b ? *b : fallback;
}

std::string text(const Value* v, const char* fallback) {
    const std::string* s = v ? v->as_str() : nullptr;
    return s ? *s : std::string(fallback);
}

float number(const Value* v, float fallback) {
    const double* d = v ? v->as_float() : nullptr;
    return d ? narrow(*d) : fallback;
}

float finite_number(const Value* v, float fallback) { return schema::f32_of(v, fallback); }

float finite_clamped(const Value* v, float fallback, float lo, float hi) {
    const double* d = v ? v->as_float() : nullptr;
    if (!d || !std::isfinite(*d)) return fallback;
    // Clamp in 64 bits first so that a huge finite number meets the bound, not infinity.
    return narrow(std::clamp(*d, double(lo), double(hi)));
}

float non_negative(const Value* v, float fallback) {
    const double* d = v ? v->as_float() : nullptr;
    if (!d) return fallback;
    // Must come before std::max, which would return a NaN given as its first argument.
    if (std::isnan(*d)) return 0.0f;
    return std::max(narrow(*d), 0.0f);
}

std::int64_t integer(const Value* v, std::int64_t fallback, std::int64_t lo, std::int64_t hi) {
    const std::int64_t* i = v ? v->as_int() : nullptr;
    return i ? std::clamp(*i, lo, hi) : fallback;
}

std::uint32_t u32(const Value* v, std::uint32_t fallback) {
    return static_cast<std::uint32_t>(
        integer(v, fallback, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::uint16_t enum_index(const Value* v, std::uint16_t fallback) {
    const schema::EnumIndex* e = v ? v->as_enum() : nullptr;
    return e ? e->index : fallback;
}

Vec3 finite_vec3(const Value* v, Vec3 fallback) {
    const Vec3* vec = v ? v->as_vec3() : nullptr;
    return vec && finite(*vec) ? *vec : fallback;
}

schema::Rgb color(const Value* v, schema::Rgb fallback) {
    const schema::Rgb* c = v ? v->as_color() : nullptr;
    return c ? *c : fallback;
}

// None can mean either a value that is no entity or an entity reference without an id.
std::optional<ScriptId> entity(const Value* v) {
    const schema::EntityRef* e = v ? v->as_entity() : nullptr;
    return e ? e->id : std::nullopt;
}

const ValueList* list(const Value* v) { return v ? v->as_list() : nullptr; }

}  // namespace morva::world::read
