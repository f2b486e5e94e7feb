#include "morva/morva-schema/value.h"

namespace morva::schema {

Value::Value(Storage data) : data_(std::move(data)) {}

Value::Value(const Value& other) : data_(other.data_) {}

Value::Value(Value&& other) noexcept : data_(std::move(other.data_)) {}

Value& Value::operator=(Value&& other) noexcept {
    data_ = std::move(other.data_);
    return *this;
}

Value::~Value() = default;

Value& Value::operator=(const Value& other) {
    if (this != &other) data_ = other.data_;
    return *this;
}

bool values_equal(const Value& a, const Value& b) {
    if (a.tag() != b.tag()) return false;
    switch (a.tag()) {
        case ValueTag::Bool:
            return *a.as_bool() == *b.as_bool();
        case ValueTag::Int:
            return *a.as_int() == *b.as_int();
        case ValueTag::Float:
            return *a.as_float() == *b.as_float();
        case ValueTag::Vec3:
            return *a.as_vec3() == *b.as_vec3();
        case ValueTag::Rotation:
            return *a.as_rotation() == *b.as_rotation();
        case ValueTag::Color:
            return *a.as_color() == *b.as_color();
        case ValueTag::Str:
            return *a.as_str() == *b.as_str();
        case ValueTag::Enum:
            return *a.as_enum() == *b.as_enum();
        case ValueTag::Entity:
            return *a.as_entity() == *b.as_entity();
        case ValueTag::List:
            return value_lists_equal(*a.as_list(), *b.as_list());
    }
    return false;
}

bool value_lists_equal(const ValueList& a, const ValueList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!values_equal(a[i], b[i])) return false;
    }
    return true;
}

std::string_view value_kind_text(ValueTag tag) {
    switch (tag) {
        case ValueTag::Bool:
            return "boolean";
        case ValueTag::Int:
            return "number";
        case ValueTag::Float:
            return "number";
        case ValueTag::Vec3:
            return "Vector3";
        case ValueTag::Rotation:
            return "Rotation";
        case ValueTag::Color:
            return "Color";
        case ValueTag::Str:
            return "string";
        case ValueTag::Enum:
            return "enum";
        case ValueTag::Entity:
            return "Entity?";
        case ValueTag::List:
            return "list";
    }
    return "value";
}

}  // namespace morva::schema
