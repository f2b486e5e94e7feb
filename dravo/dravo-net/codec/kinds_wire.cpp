/*
 * Translates component kinds into the descriptions that the welcome and reload messages carry.
 * kinds_to_wire hands each field to field_to_wire, which peels the list types off and leaves the
 * type inside them to base_to_wire. The first field that fails ends the whole translation with its
 * error, so a partial list of kinds never comes out.
 */
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-net/values/wire_value.h"

namespace dravo::net {

using morva::schema::FieldType;
using morva::schema::TypeKind;

namespace {

std::expected<FieldTypeDto, EncodeError> base_to_wire(const FieldType& type) {
    switch (type.kind()) {
        case TypeKind::Bool:
            return field_type_dto::Bool{};
        case TypeKind::Int:
            return field_type_dto::Int{type.as_int()->min, type.as_int()->max};
        case TypeKind::Number:
            return field_type_dto::Number{type.as_number()->min, type.as_number()->max};
        case TypeKind::Vector3:
            return field_type_dto::Vector3{};
        case TypeKind::Color:
            return field_type_dto::Color{};
        case TypeKind::String:
            return field_type_dto::String{type.as_string()->max_bytes};
        case TypeKind::Enum:
            return field_type_dto::Enum{type.as_enum()->variants};
        case TypeKind::Entity:
            return field_type_dto::Entity{};
        case TypeKind::Rotation:
            return field_type_dto::Rotation{};
        // field_to_wire strips lists before it calls, so what reaches this from there is a record,
        // bare or inside lists.
        case TypeKind::List:
        case TypeKind::Record:
            break;
    }
    // A record cannot be described on the wire.
    return std::unexpected(TooDeep{max_value_depth});
}

}  // namespace

std::expected<FieldDefDto, EncodeError> field_to_wire(const morva::schema::FieldDef& field) {
    FieldDefDto out;
    out.name = field.name;
    const FieldType* type = &field.type;
    // Limits are stored from the outermost list inwards: a list of at most 10 lists of at most 4
    // integers gives {10, 4} and the base Int. The size is tested before the push, so 32 lists
    // pass and a 33rd is refused.
    while (const auto* list = type->as_list()) {
        if (out.list_limits.size() == max_value_depth) {
            return std::unexpected(TooDeep{max_value_depth});
        }
        out.list_limits.push_back(list->max_items);
        type = &list->element();
    }
    auto base = base_to_wire(*type);
    if (!base) return std::unexpected(base.error());
    out.base = std::move(*base);
    out.default_value = {field.default_value};
    // The count is not used; the call is there for its error, since the default value may nest
    // deeper than the field's type does.
    if (const auto count = wire_value_count(out.default_value); !count) {
        return std::unexpected(count.error());
    }
    return out;
}

std::expected<std::vector<KindDef>, EncodeError> kinds_to_wire(
    const std::vector<morva::blocks::BlockComponent>& kinds) {
    std::vector<KindDef> out;
    out.reserve(kinds.size());
    for (const auto& kind : kinds) {
        KindDef def{kind.name, {}, kind.replicated};
        for (const auto& field : kind.fields) {
            auto wire = field_to_wire(field);
            if (!wire) return std::unexpected(wire.error());
            def.fields.push_back(std::move(*wire));
        }
        out.push_back(std::move(def));
    }
    return out;
}

}  // namespace dravo::net
