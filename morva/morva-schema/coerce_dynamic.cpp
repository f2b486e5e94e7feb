#include "morva/morva-schema/coerce_dynamic.h"

#include <fmt/format.h>

#include <cmath>

#include "lib/base/float_narrow.h"
#include "lib/base/number_text.h"
#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-rotation/rotation.h"

namespace morva::schema {

using dravo::package::DataKind;
using dravo::package::DataValue;
using dravo::package::Issue;
using dravo::package::Issues;

namespace {

std::string item_path(std::string_view parent, std::size_t index) {
    return fmt::format("{}[{}]", parent, index);
}

std::string field_path(std::string_view parent, std::string_view name) {
    if (parent.empty()) return std::string(name);
    return fmt::format("{}.{}", parent, name);
}

std::unexpected<Issue> error_at(std::string_view path, std::string message) {
    return std::unexpected(Issue{std::string(path), std::move(message)});
}

// A number for a rotation (list item or map angle): finite in 64 bits, then narrowed, so a
// number beyond the 32-bit range passes here as an infinity.
std::expected<float, Issue> rotation_number(const DataValue& data, std::string_view path) {
    const double* n = data.as_number();
    if (!n) return error_at(path, fmt::format("expected a number, got {}", data_kind_text(data)));
    if (!std::isfinite(*n)) {
        return error_at(path,
                        fmt::format("expected a finite number, got {}", base::number_text(*n)));
    }
    return base::narrow_to_f32(*n);
}

std::expected<Coerced, Issue> coerce_vector3(const DataValue& data, std::string_view path) {
    const auto& items = *data.as_list();
    if (items.size() != 3) {
        return error_at(path, fmt::format("expected Vector3 with 3 numbers, got {}", items.size()));
    }
    float xyz[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const double* n = items[i].as_number();
        if (!n) {
            return error_at(item_path(path, i),
                            fmt::format("expected a number, got {}", data_kind_text(items[i])));
        }
        xyz[i] = base::narrow_to_f32(*n);
        if (!std::isfinite(xyz[i])) {
            return error_at(item_path(path, i),
                            fmt::format("expected a finite number, got {}",
                                        base::number_text(static_cast<double>(xyz[i]))));
        }
    }
    return Coerced{Value::vec3(xyz[0], xyz[1], xyz[2]), {}};
}

std::expected<Coerced, Issue> coerce_rotation(const DataValue& data, std::string_view path) {
    if (const auto* items = data.as_list()) {
        if (items->size() != 4) {
            return error_at(path, fmt::format("expected Rotation as 4 numbers [x, y, z, w], got {}",
                                              items->size()));
        }
        float q[4];
        for (std::size_t i = 0; i < 4; ++i) {
            auto n = rotation_number((*items)[i], item_path(path, i));
            if (!n) return std::unexpected(std::move(n.error()));
            q[i] = *n;
        }
        auto checked = rotation::rotation_from_quaternion(q[0], q[1], q[2], q[3]);
        if (!checked) return error_at(path, std::move(checked.error()));
        return Coerced{Value::rotation(*checked), {}};
    }
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    for (const auto& entry : *data.as_map()) {
        // Angles are always addressed as "parent.key", even at the top.
        std::string angle_path = fmt::format("{}.{}", path, entry.key);
        float* slot = entry.key == "pitch"  ? &pitch
                      : entry.key == "yaw"  ? &yaw
                      : entry.key == "roll" ? &roll
                                            : nullptr;
        if (!slot) {
            return error_at(
                angle_path,
                fmt::format("unknown angle \"{}\", expected pitch, yaw or roll", entry.key));
        }
        auto n = rotation_number(entry.value, angle_path);
        if (!n) return std::unexpected(std::move(n.error()));
        *slot = *n;
    }
    return Coerced{Value::rotation(rotation::rotation_from_euler(pitch, yaw, roll)), {}};
}

std::expected<Coerced, Issue> coerce_list(const DataValue& data, const ListType& type,
                                          std::string_view path, const EntityResolver& resolver) {
    const auto& items = *data.as_list();
    Coerced out;
    std::size_t count = items.size();
    if (count > type.max_items) {
        out.warnings.push_back(
            Issue{std::string(path),
                  fmt::format("list longer than {} items, truncated", type.max_items)});
        count = static_cast<std::size_t>(type.max_items);
    }
    ValueList values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto item = coerce_dynamic(items[i], type.element(), item_path(path, i), resolver);
        if (!item) return std::unexpected(std::move(item.error()));
        values.push_back(std::move(item->value));
        for (Issue& w : item->warnings) out.warnings.push_back(std::move(w));
    }
    out.value = Value::list(std::move(values));
    return out;
}

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hex_digit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

float srgb_to_linear(unsigned byte) {
    float s = static_cast<float>(byte) / 255.0f;
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

std::optional<std::uint32_t> NameResolver::resolve(std::string_view reference) const {
    auto it = names_.find(reference);
    if (it == names_.end()) return std::nullopt;
    return it->second;
}

std::string_view data_kind_text(const DataValue& data) {
    switch (data.kind()) {
        case DataKind::Null:
            return "null";
        case DataKind::Bool:
            return "boolean";
        case DataKind::Number:
            return "number";
        case DataKind::String:
            return "string";
        case DataKind::List:
            return "list";
        case DataKind::Map:
            return "map";
    }
    return "value";
}

std::optional<Rgb> color_from_hex(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    for (std::size_t i = 1; i < 7; ++i) {
        if (!is_hex(text[i])) return std::nullopt;
    }
    auto byte = [&](std::size_t at) { return hex_digit(text[at]) * 16 + hex_digit(text[at + 1]); };
    return Rgb{srgb_to_linear(byte(1)), srgb_to_linear(byte(3)), srgb_to_linear(byte(5))};
}

std::expected<Coerced, Issue> coerce_dynamic(const DataValue& data, const FieldType& type,
                                             std::string_view path,
                                             const EntityResolver& resolver) {
    const DataKind kind = data.kind();
    switch (type.kind()) {
        case TypeKind::Bool:
            if (kind == DataKind::Bool) return Coerced{Value::boolean(*data.as_bool()), {}};
            break;
        case TypeKind::Int:
            if (kind == DataKind::Number) {
                double n = *data.as_number();
                if (!std::isfinite(n) || std::trunc(n) != n) {
                    return error_at(
                        path, fmt::format("expected a whole number, got {}", base::number_text(n)));
                }
                const IntType& range = *type.as_int();
                std::int64_t whole = saturating_int(n);
                std::int64_t clamped = clamp_int(whole, range);
                Coerced out{Value::integer(clamped), {}};
                if (clamped != whole) {
                    out.warnings.push_back(Issue{
                        std::string(path), fmt::format("{} is outside {}..={}, clamped to {}",
                                                       whole, range.min, range.max, clamped)});
                }
                return out;
            }
            break;
        case TypeKind::Number:
            if (kind == DataKind::Number) {
                double n = *data.as_number();
                if (!std::isfinite(n)) {
                    return error_at(path, fmt::format("expected a finite number, got {}",
                                                      base::number_text(n)));
                }
                const NumberType& range = *type.as_number();
                double clamped = clamp_number(n, range);
                Coerced out{Value::number(clamped), {}};
                if (clamped != n) {
                    out.warnings.push_back(Issue{
                        std::string(path),
                        fmt::format("{} is outside {}..={}, clamped to {}", base::number_text(n),
                                    base::number_text(range.min), base::number_text(range.max),
                                    base::number_text(clamped))});
                }
                return out;
            }
            break;
        case TypeKind::Vector3:
            if (kind == DataKind::List) return coerce_vector3(data, path);
            break;
        case TypeKind::Rotation:
            if (kind == DataKind::List || kind == DataKind::Map) return coerce_rotation(data, path);
            break;
        case TypeKind::Color:
            if (kind == DataKind::String) {
                auto rgb = color_from_hex(*data.as_string());
                if (!rgb) {
                    return error_at(
                        path, fmt::format("expected \"#rrggbb\", got \"{}\"", *data.as_string()));
                }
                return Coerced{Value::color(*rgb), {}};
            }
            break;
        case TypeKind::String:
            if (kind == DataKind::String) {
                std::string text = *data.as_string();
                Coerced out;
                std::uint64_t limit = type.as_string()->max_bytes;
                if (cut_text(text, limit)) {
                    out.warnings.push_back(
                        Issue{std::string(path),
                              fmt::format("string longer than {} bytes, truncated", limit)});
                }
                out.value = Value::string(std::move(text));
                return out;
            }
            break;
        case TypeKind::Enum:
            if (kind == DataKind::String) {
                const auto& variants = type.as_enum()->variants;
                const std::string& text = *data.as_string();
                // Enum types hold at most 65535 names; a longer list cannot be indexed.
                for (std::size_t i = 0; i < variants.size() && i <= 0xFFFF; ++i) {
                    if (variants[i] == text) {
                        return Coerced{Value::enumeration(static_cast<std::uint16_t>(i)), {}};
                    }
                }
                return error_at(path, fmt::format("unknown variant \"{}\", expected {}", text,
                                                  field_type_name(type)));
            }
            break;
        case TypeKind::Entity:
            if (kind == DataKind::Null) return Coerced{Value::entity(std::nullopt), {}};
            if (kind == DataKind::String) {
                auto id = resolver.resolve(*data.as_string());
                if (!id) {
                    return error_at(path,
                                    fmt::format("no entity with id \"{}\"", *data.as_string()));
                }
                return Coerced{Value::entity(*id), {}};
            }
            break;
        case TypeKind::List:
            if (kind == DataKind::List) return coerce_list(data, *type.as_list(), path, resolver);
            break;
        case TypeKind::Record:
            if (kind == DataKind::Map) {
                auto fields = coerce_fields(data, type.as_record()->fields, path, resolver);
                if (!fields) return std::unexpected(std::move(fields.error().front()));
                return Coerced{Value::list(std::move(fields->values)), std::move(fields->warnings)};
            }
            break;
    }
    return error_at(path, mismatch_message(type, data_kind_text(data)));
}

std::expected<CoercedFields, Issues> coerce_fields(const DataValue& data,
                                                   const std::vector<FieldDef>& fields,
                                                   std::string_view path,
                                                   const EntityResolver& resolver) {
    const auto* entries = data.as_map();
    if (!entries)
        return std::unexpected(Issues{Issue{std::string(path), "expected a map of fields"}});

    Issues errors;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string& key = (*entries)[i].key;
        bool known = false;
        for (const FieldDef& f : fields) {
            if (f.name == key) {
                known = true;
                break;
            }
        }
        if (!known) {
            errors.push_back(
                Issue{field_path(path, key), fmt::format("unknown field \"{}\"", key)});
            continue;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if ((*entries)[j].key == key) {
                errors.push_back(
                    Issue{field_path(path, key), fmt::format("duplicate field \"{}\"", key)});
                break;
            }
        }
    }

    CoercedFields out;
    out.values.reserve(fields.size());
    for (const FieldDef& f : fields) {
        const DataValue* given = nullptr;
        for (const auto& entry : *entries) {
            if (entry.key == f.name) {
                given = &entry.value;
                break;
            }
        }
        if (!given) {
            out.values.push_back(f.default_value);
            continue;
        }
        auto value = coerce_dynamic(*given, f.type, field_path(path, f.name), resolver);
        if (!value) {
            errors.push_back(std::move(value.error()));
            continue;
        }
        out.values.push_back(std::move(value->value));
        for (Issue& w : value->warnings) out.warnings.push_back(std::move(w));
    }
    if (!errors.empty()) return std::unexpected(std::move(errors));
    return out;
}

}  // namespace morva::schema
