/*
 * Converts a typed schema value into the plain form by switching on the value's own tag, not on
 * the field type. The type only supplies enum names and the types of nested items, which go
 * through the same function again.
 */
#include "dravo/dravo-game/field_view.h"

namespace dravo::game {

using morva::schema::FieldType;
using morva::schema::Value;
using morva::schema::ValueTag;

FieldView field_view(const Value& value, const FieldType& type) {
    using Storage = FieldView::Storage;
    switch (value.tag()) {
        case ValueTag::Bool:
            return FieldView(Storage(*value.as_bool()));
        case ValueTag::Int:
            // A double holds whole numbers exactly only up to 2^53 in magnitude; larger ones may
            // round.
            return FieldView(Storage(static_cast<double>(*value.as_int())));
        case ValueTag::Float:
            return FieldView(Storage(*value.as_float()));
        case ValueTag::Vec3:
            return FieldView(Storage(*value.as_vec3()));
        case ValueTag::Rotation: {
            const auto& q = *value.as_rotation();
            FieldViewList parts;
            // The parts go out in the order x, y, z, w, and a reader can tell them apart by
            // position only.
            for (float part : {q.x, q.y, q.z, q.w}) {
                parts.emplace_back(Storage(static_cast<double>(part)));
            }
            return FieldView(Storage(std::move(parts)));
        }
        case ValueTag::Color:
            return FieldView(Storage(morva::schema::color_to_hex(*value.as_color())));
        case ValueTag::Str:
            return FieldView(Storage(*value.as_str()));
        case ValueTag::Enum: {
            const std::uint16_t index = value.as_enum()->index;
            // With three variants, index 2 gives the third name, while index 3 fails the bound
            // check and comes out as the number 3.0.
            if (const auto* names = type.as_enum(); names && index < names->variants.size()) {
                return FieldView(Storage(names->variants[index]));
            }
            return FieldView(Storage(static_cast<double>(index)));
        }
        case ValueTag::Entity:
            return FieldView(Storage(*value.as_entity()));
        case ValueTag::List: {
            const auto& items = *value.as_list();
            FieldViewList out;
            out.reserve(items.size());
            const auto* record = type.as_record();
            for (std::size_t i = 0; i < items.size(); ++i) {
                // Records also arrive as lists, so the type decides how items are read. The outer
                // type stays in use when it is neither list nor record, or when a record has fewer
                // fields than items.
                const FieldType* item_type = &type;
                if (const auto* list = type.as_list()) {
                    item_type = &list->element();
                } else if (record && i < record->fields.size()) {
                    item_type = &record->fields[i].type;
                }
                out.push_back(field_view(items[i], *item_type));
            }
            return FieldView(Storage(std::move(out)));
        }
    }
    return FieldView();
}

}  // namespace dravo::game
