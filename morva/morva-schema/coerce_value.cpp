#include "morva/morva-schema/coerce_value.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "lib/base/number_text.h"
#include "lib/base/text.h"
#include "morva/morva-rotation/rotation.h"

namespace morva::schema {

namespace {

std::string not_finite(double v) {
    return fmt::format("expected a finite number, got {}", base::number_text(v));
}

// The first non-finite component, in order, as the refusal message.
std::optional<std::string> check_finite(std::initializer_list<float> components) {
    for (float c : components) {
        if (!std::isfinite(c)) return not_finite(static_cast<double>(c));
    }
    return std::nullopt;
}

float clamp_unit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

std::expected<Value, std::string> fit_list(ValueList items, const ListType& type) {
    if (items.size() > type.max_items) {
        // The cut list gives back the storage of what it lost, like a cut text.
        items.resize(static_cast<std::size_t>(type.max_items));
        items.shrink_to_fit();
    }
    for (Value& item : items) {
        auto fitted = coerce_value(std::move(item), type.element());
        if (!fitted) return std::unexpected(std::move(fitted.error()));
        item = std::move(*fitted);
    }
    return Value::list(std::move(items));
}

std::expected<Value, std::string> fit_record(ValueList items, const RecordType& type,
                                             const FieldType& whole) {
    if (items.size() != type.fields.size()) return std::unexpected(mismatch_message(whole, "list"));
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto fitted = coerce_value(std::move(items[i]), type.fields[i].type);
        if (!fitted) {
            return std::unexpected(fmt::format("{}: {}", type.fields[i].name, fitted.error()));
        }
        items[i] = std::move(*fitted);
    }
    return Value::list(std::move(items));
}

}  // namespace

double clamp_number(double value, const NumberType& range) {
    if (value < range.min) value = range.min;
    if (value > range.max) value = range.max;
    return value;
}

std::int64_t clamp_int(std::int64_t value, const IntType& range) {
    if (value < range.min) value = range.min;
    if (value > range.max) value = range.max;
    return value;
}

std::int64_t saturating_int(double whole) {
    constexpr double two_63 = 9223372036854775808.0;
    if (whole >= two_63) return std::numeric_limits<std::int64_t>::max();
    if (whole < -two_63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

bool cut_text(std::string& text, std::uint64_t max_bytes) {
    if (text.size() <= max_bytes) return false;
    // A fresh string, not a shorter one: `resize` keeps the whole input's storage, and a cut
    // text is kept for as long as the world, a log or a save holds the value.
    text = std::string(base::cut_at_byte_limit(text, static_cast<std::size_t>(max_bytes)));
    return true;
}

std::string mismatch_message(const FieldType& type, std::string_view got) {
    return fmt::format("expected {}, got {}", field_type_name(type), got);
}

std::expected<Value, std::string> coerce_value(Value value, const FieldType& type) {
    const ValueTag tag = value.tag();
    switch (type.kind()) {
        case TypeKind::Bool:
            if (tag == ValueTag::Bool) return value;
            break;
        case TypeKind::Int:
            if (tag == ValueTag::Int)
                return Value::integer(clamp_int(*value.as_int(), *type.as_int()));
            if (tag == ValueTag::Float) {
                double f = *value.as_float();
                if (!std::isfinite(f) || std::trunc(f) != f) {
                    return std::unexpected(
                        fmt::format("expected a whole number, got {}", base::number_text(f)));
                }
                return Value::integer(clamp_int(saturating_int(f), *type.as_int()));
            }
            break;
        case TypeKind::Number:
            if (tag == ValueTag::Int) {
                return Value::number(
                    clamp_number(static_cast<double>(*value.as_int()), *type.as_number()));
            }
            if (tag == ValueTag::Float) {
                double f = *value.as_float();
                if (!std::isfinite(f)) return std::unexpected(not_finite(f));
                return Value::number(clamp_number(f, *type.as_number()));
            }
            break;
        case TypeKind::Vector3:
            if (tag == ValueTag::Vec3) {
                const Vec3& v = *value.as_vec3();
                if (auto bad = check_finite({v.x, v.y, v.z})) return std::unexpected(*bad);
                return value;
            }
            break;
        case TypeKind::Rotation:
            if (tag == ValueTag::Rotation) {
                const Quat& held = *value.as_rotation();
                auto q = rotation::rotation_from_quaternion(held.x, held.y, held.z, held.w);
                if (!q) return std::unexpected(std::move(q.error()));
                return Value::rotation(*q);
            }
            break;
        case TypeKind::Color:
            if (tag == ValueTag::Color) {
                const Rgb& c = *value.as_color();
                if (auto bad = check_finite({c.r, c.g, c.b})) return std::unexpected(*bad);
                return Value::color(clamp_unit(c.r), clamp_unit(c.g), clamp_unit(c.b));
            }
            break;
        case TypeKind::String:
            if (tag == ValueTag::Str) {
                cut_text(*value.as_str(), type.as_string()->max_bytes);
                return value;
            }
            break;
        case TypeKind::Enum:
            if (tag == ValueTag::Enum && value.as_enum()->index < type.as_enum()->variants.size()) {
                return value;
            }
            break;
        case TypeKind::Entity:
            if (tag == ValueTag::Entity) return value;
            break;
        case TypeKind::List:
            if (tag == ValueTag::List)
                return fit_list(std::move(*value.as_list()), *type.as_list());
            break;
        case TypeKind::Record:
            if (tag == ValueTag::List) {
                return fit_record(std::move(*value.as_list()), *type.as_record(), type);
            }
            break;
    }
    return std::unexpected(mismatch_message(type, value_kind_text(tag)));
}

bool fits_unchanged(const Value& value, const FieldType& type) {
    const ValueTag tag = value.tag();
    switch (type.kind()) {
        case TypeKind::Bool:
            return tag == ValueTag::Bool;
        case TypeKind::Int: {
            const std::int64_t* i = value.as_int();
            return i && *i >= type.as_int()->min && *i <= type.as_int()->max;
        }
        case TypeKind::Number: {
            const double* f = value.as_float();
            return f && std::isfinite(*f) && clamp_number(*f, *type.as_number()) == *f;
        }
        case TypeKind::Vector3: {
            const Vec3* v = value.as_vec3();
            return v && std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
        }
        case TypeKind::Color: {
            const Rgb* c = value.as_color();
            auto unit = [](float x) { return x >= 0.0f && x <= 1.0f; };
            return c && unit(c->r) && unit(c->g) && unit(c->b);
        }
        case TypeKind::String: {
            const std::string* text = value.as_str();
            return text && text->size() <= type.as_string()->max_bytes;
        }
        case TypeKind::Enum:
            return tag == ValueTag::Enum &&
                   value.as_enum()->index < type.as_enum()->variants.size();
        case TypeKind::Entity:
            return tag == ValueTag::Entity;
        case TypeKind::List: {
            const ValueList* items = value.as_list();
            if (!items || items->size() > type.as_list()->max_items) return false;
            for (const Value& item : *items) {
                if (!fits_unchanged(item, type.as_list()->element())) return false;
            }
            return true;
        }
        case TypeKind::Record: {
            const ValueList* items = value.as_list();
            const auto& fields = type.as_record()->fields;
            if (!items || items->size() != fields.size()) return false;
            for (std::size_t k = 0; k < fields.size(); ++k) {
                if (!fits_unchanged((*items)[k], fields[k].type)) return false;
            }
            return true;
        }
        case TypeKind::Rotation:
            // Fitting normalises a rotation; only the fitting itself can tell.
            return false;
    }
    return false;
}

}  // namespace morva::schema
