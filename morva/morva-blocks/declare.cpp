/*
 * Supplies the declaration helpers that turn an enum default's name into its index and build a
 * list of texts.
 */
#include "morva/morva-blocks/declare.h"

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks::declare {

std::uint16_t variant_index(const FieldType& type, std::string_view name) {
    return field_table_detail::enum_position(type, name);
}

FieldDef enum_field(std::string name, FieldType type, std::string_view default_name) {
    // Looked up before `type` is moved from; inside the braces the move would come first.
    std::uint16_t index = variant_index(type, default_name);
    return FieldDef{std::move(type), std::move(name), Value::enumeration(index)};
}

Value texts(std::initializer_list<const char*> items) {
    ValueList list;
    list.reserve(items.size());
    for (const char* item : items) list.push_back(Value::string(item));
    return Value::list(std::move(list));
}

}  // namespace morva::blocks::declare
