#include "morva/morva-blocks/declare.h"

namespace morva::blocks::declare {

std::uint16_t variant_index(const FieldType& type, std::string_view name) {
    const auto* e = type.as_enum();
    if (!e) return 0;
    for (std::size_t i = 0; i < e->variants.size(); ++i) {
        if (e->variants[i] == name) return static_cast<std::uint16_t>(i);
    }
    return 0;
}

FieldDef enum_field(std::string name, FieldType type, std::string_view default_name) {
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
