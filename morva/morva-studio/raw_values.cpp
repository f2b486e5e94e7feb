/*
 * Checks raw values against their field types and rewrites them into the form the document stores.
 * Components go through `convert_field_table`, which hands each field to `convert_field_value`;
 * there the value is coerced to a typed one and `value_to_raw` turns it back into raw data. The
 * given value travels along because some types keep their raw form. The first problem ends the
 * whole conversion, with an issue that holds the dotted path.
 */
#include "morva/morva-studio/raw_values.h"

#include <fmt/format.h>

#include <charconv>

#include "lib/base/number_text.h"

namespace morva::studio {
namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;

std::string join(std::string_view prefix, std::string_view name) {
    return fmt::format("{}.{}", prefix, name);
}

const FieldDef* field_named(const std::vector<FieldDef>& fields, std::string_view name) {
    for (const FieldDef& field : fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

DataValue widened(const schema::Vec3& v) {
    return DataValue(DataList{widen_f32(v.x), widen_f32(v.y), widen_f32(v.z)});
}

}  // namespace

// The number is the entity's position plus one, so the first entity gets 1 and 0 is never
// returned. It holds only while the entity list keeps its order.
std::optional<std::uint32_t> DocEntityResolver::resolve(std::string_view reference) const {
    for (std::size_t i = 0; i < doc_.entities.size(); ++i) {
        if (doc_.entities[i]->id == reference) return static_cast<std::uint32_t>(i + 1);
    }
    return std::nullopt;
}

// Gives the double that the float's decimal text stands for. With the text "0.1" that is 0.1,
// where a plain cast gives 0.10000000149011612. The cast remains as fallback for text that doesn't
// parse to its end.
double widen_f32(float value) {
    const std::string text = base::number_text_f32(value);
    double out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size()) return static_cast<double>(value);
    return out;
}

DataValue value_to_raw(const schema::Value& typed, const schema::FieldType& type,
                       const DataValue& given) {
    using schema::ValueTag;
    switch (typed.tag()) {
        case ValueTag::Bool:
            return DataValue(*typed.as_bool());
        case ValueTag::Int:
            return DataValue(static_cast<double>(*typed.as_int()));
        case ValueTag::Float:
            return DataValue(*typed.as_float());
        case ValueTag::Vec3:
            return widened(*typed.as_vec3());
        case ValueTag::Rotation: {
            // A rotation written as a map keeps that form; otherwise the four quaternion parts are
            // stored as a list in the order x, y, z, w.
            if (given.as_map()) return given;
            const schema::Quat& q = *typed.as_rotation();
            return DataValue(
                DataList{widen_f32(q.x), widen_f32(q.y), widen_f32(q.z), widen_f32(q.w)});
        }
        case ValueTag::Color:
            return DataValue(schema::color_to_hex(*typed.as_color()));
        case ValueTag::Str:
            return DataValue(*typed.as_str());
        case ValueTag::Enum: {
            const schema::EnumType* variants = type.as_enum();
            if (variants == nullptr) return given;
            const std::size_t index = typed.as_enum()->index;
            return DataValue(index < variants->variants.size() ? variants->variants[index]
                                                               : std::string());
        }
        case ValueTag::Entity:
            // The resolver's number depends on the current entity order, so the reference itself
            // is stored.
            return given;
        // Lists and records share this tag, and `type` tells them apart below. A record's values
        // are matched to its fields by position.
        case ValueTag::List:
            break;
    }
    const schema::ValueList& items = *typed.as_list();
    if (const schema::ListType* list = type.as_list()) {
        const DataList* given_items = given.as_list();
        DataList out;
        out.reserve(items.size());
        const DataValue null;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Elements are paired by index with the given ones, and null stands in where there is
            // none.
            const DataValue& given_item =
                given_items && i < given_items->size() ? (*given_items)[i] : null;
            out.push_back(value_to_raw(items[i], list->element(), given_item));
        }
        return DataValue(std::move(out));
    }
    if (const schema::RecordType* record = type.as_record()) {
        const DataMap* entries = given.as_map();
        DataMap out;
        if (entries == nullptr) return DataValue(std::move(out));
        // Walks the given entries, not the record's fields, so the given order stays and omitted
        // fields aren't written. For fields x and y, a given {y: 2} yields an entry for y alone.
        for (const DataEntry& entry : *entries) {
            for (std::size_t i = 0; i < record->fields.size(); ++i) {
                if (record->fields[i].name != entry.key) continue;
                if (i < items.size()) {
                    out.push_back(
                        {entry.key, value_to_raw(items[i], record->fields[i].type, entry.value)});
                }
                break;
            }
        }
        return DataValue(std::move(out));
    }
    return given;
}

std::expected<DataValue, Issue> convert_field_value(const DataValue& value, const FieldDef& field,
                                                    std::string_view path,
                                                    const schema::EntityResolver& resolver) {
    auto coerced = schema::coerce_dynamic(value, field.type, path, resolver);
    if (!coerced) return std::unexpected(std::move(coerced.error()));
    return value_to_raw(coerced->value, field.type, value);
}

std::expected<DataValue, Issue> convert_field_table(const DataValue& value,
                                                    const std::vector<FieldDef>& fields,
                                                    std::string_view path,
                                                    const schema::EntityResolver& resolver) {
    DataValue out(DataMap{});
    // Null counts as no fields and gives an empty map. A success is thus always a map, which
    // callers rely on when they dereference `as_map()`.
    if (value.is_null()) return out;
    const DataMap* entries = value.as_map();
    if (entries == nullptr)
        return std::unexpected(Issue{std::string(path), "expected a table of fields"});
    DataMap& converted = *out.as_map();
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const DataEntry& entry = (*entries)[i];
        const std::string entry_path = join(path, entry.key);
        const FieldDef* field = field_named(fields, entry.key);
        if (field == nullptr) {
            return std::unexpected(
                Issue{entry_path, fmt::format("unknown field \"{}\"", entry.key)});
        }
        // A map here is a sequence of entries and can hold a key twice, so each key is compared
        // with those before it.
        for (std::size_t j = 0; j < i; ++j) {
            if ((*entries)[j].key == entry.key) {
                return std::unexpected(
                    Issue{entry_path, fmt::format("duplicate field \"{}\"", entry.key)});
            }
        }
        auto one = convert_field_value(entry.value, *field, entry_path, resolver);
        if (!one) return std::unexpected(std::move(one.error()));
        converted.push_back({entry.key, std::move(*one)});
    }
    return out;
}

// Converts the components in their given order and refuses unknown or repeated names. A component
// whose value is null is stored with an empty map.
std::expected<std::vector<dravo::package::SceneComponent>, Issue> convert_components(
    const std::vector<dravo::package::SceneComponent>& components, const EditSchema& schema,
    std::string_view prefix, const schema::EntityResolver& resolver) {
    std::vector<dravo::package::SceneComponent> out;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto& component = components[i];
        const std::string path = join(prefix, component.name);
        const auto kind = schema.kinds.find(component.name);
        if (kind == schema.kinds.end()) {
            return std::unexpected(
                Issue{path, fmt::format("unknown component \"{}\"", component.name)});
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (components[j].name == component.name) {
                return std::unexpected(
                    Issue{path, fmt::format("duplicate component \"{}\"", component.name)});
            }
        }
        auto table = convert_field_table(component.value, kind->second, path, resolver);
        if (!table) return std::unexpected(std::move(table.error()));
        out.push_back({component.name, std::move(*table)});
    }
    return out;
}

}  // namespace morva::studio
