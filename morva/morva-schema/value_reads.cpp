#include "morva/morva-schema/value_reads.h"

#include <cmath>

#include "lib/base/float_narrow.h"

namespace morva::schema {
namespace {

// `value` as the nearest 32-bit float, or `fallback` when that is not finite.
float finite_f32_or(double value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    const float narrowed = base::narrow_to_f32(value);
    return std::isfinite(narrowed) ? narrowed : fallback;
}

}  // namespace

std::span<const Value> items_of(const ValueList* list) {
    return list ? std::span<const Value>(*list) : std::span<const Value>();
}

const Value* item_at(std::span<const Value> values, std::size_t at) {
    return at < values.size() ? &values[at] : nullptr;
}

std::string_view text_of(const Value* value) {
    const std::string* text = value ? value->as_str() : nullptr;
    return text ? std::string_view(*text) : std::string_view();
}

bool bool_of(const Value* value, bool fallback) {
    const bool* b = value ? value->as_bool() : nullptr;
    return b ? *b : fallback;
}

std::int64_t int_of(const Value* value, std::int64_t fallback) {
    const std::int64_t* i = value ? value->as_int() : nullptr;
    return i ? *i : fallback;
}

std::optional<std::uint32_t> entity_of(const Value* value) {
    const EntityRef* e = value ? value->as_entity() : nullptr;
    if (!e) return std::nullopt;
    return e->id;
}

std::optional<std::uint16_t> enum_of(const Value* value) {
    const EnumIndex* e = value ? value->as_enum() : nullptr;
    if (!e) return std::nullopt;
    return e->index;
}

double float_of(const Value* value, double fallback) {
    const double* d = value ? value->as_float() : nullptr;
    return d ? *d : fallback;
}

std::optional<double> number_of(const Value* value) {
    if (!value) return std::nullopt;
    if (const double* d = value->as_float()) return *d;
    if (const std::int64_t* n = value->as_int()) return static_cast<double>(*n);
    return std::nullopt;
}

float f32_of(const Value* value, float fallback) {
    const double* d = value ? value->as_float() : nullptr;
    return d ? finite_f32_or(*d, fallback) : fallback;
}

Vec3 vec3_of(const Value* value, Vec3 fallback) {
    const Vec3* v = value ? value->as_vec3() : nullptr;
    return v ? *v : fallback;
}

const std::string& text_at(std::span<const Value> values, std::size_t at) {
    static const std::string empty;
    const Value* value = item_at(values, at);
    const std::string* text = value ? value->as_str() : nullptr;
    return text ? *text : empty;
}

const ValueList* list_at(std::span<const Value> values, std::size_t at) {
    const Value* value = item_at(values, at);
    return value ? value->as_list() : nullptr;
}

std::optional<std::uint32_t> entity_at(std::span<const Value> values, std::size_t at) {
    return entity_of(item_at(values, at));
}

bool bool_at(std::span<const Value> values, std::size_t at, bool fallback) {
    return bool_of(item_at(values, at), fallback);
}

std::int64_t int_at(std::span<const Value> values, std::size_t at, std::int64_t fallback) {
    return int_of(item_at(values, at), fallback);
}

double number_at(std::span<const Value> values, std::size_t at, double fallback) {
    return number_of(item_at(values, at)).value_or(fallback);
}

float f32_at(std::span<const Value> values, std::size_t at, float fallback) {
    return f32_of(item_at(values, at), fallback);
}

float number_f32_at(std::span<const Value> values, std::size_t at, float fallback) {
    const std::optional<double> n = number_of(item_at(values, at));
    return n ? finite_f32_or(*n, fallback) : fallback;
}

}  // namespace morva::schema
