#include "morva/morva-schema/field_type.h"

#include <fmt/format.h>

namespace morva::schema {

FieldType::FieldType(Storage data) : data_(std::move(data)) {}
FieldType::FieldType(const FieldType& other) : data_(other.data_) {}
FieldType& FieldType::operator=(const FieldType& other) {
    if (this != &other) data_ = other.data_;
    return *this;
}
FieldType::FieldType(FieldType&& other) noexcept : data_(std::move(other.data_)) {}
FieldType& FieldType::operator=(FieldType&& other) noexcept {
    data_ = std::move(other.data_);
    return *this;
}
FieldType::~FieldType() = default;

ListType::ListType(FieldType element, std::uint64_t max_items)
    : max_items(max_items), element_(std::make_unique<FieldType>(std::move(element))) {}

ListType::ListType(const ListType& other)
    : max_items(other.max_items), element_(std::make_unique<FieldType>(*other.element_)) {}

ListType& ListType::operator=(const ListType& other) {
    if (this != &other) {
        max_items = other.max_items;
        element_ = std::make_unique<FieldType>(*other.element_);
    }
    return *this;
}

ListType::~ListType() = default;

RecordType::RecordType() = default;
RecordType::RecordType(std::vector<FieldDef> fields) : fields(std::move(fields)) {}
RecordType::RecordType(const RecordType& other) = default;
RecordType& RecordType::operator=(const RecordType& other) = default;
RecordType::RecordType(RecordType&& other) noexcept = default;
RecordType& RecordType::operator=(RecordType&& other) noexcept = default;
RecordType::~RecordType() = default;

FieldType FieldType::list(FieldType element, std::uint64_t max_items) {
    FieldType type;
    type.data_.emplace<9>(std::move(element), max_items);
    return type;
}

FieldType FieldType::record(std::vector<FieldDef> fields) {
    FieldType type;
    type.data_.emplace<10>(RecordType{std::move(fields)});
    return type;
}

namespace {

void append_type_name(std::string& out, const FieldType& type) {
    switch (type.kind()) {
        case TypeKind::Bool:
            out += "boolean";
            return;
        case TypeKind::Int:
        case TypeKind::Number:
            out += "number";
            return;
        case TypeKind::Vector3:
            out += "Vector3";
            return;
        case TypeKind::Rotation:
            out += "Rotation";
            return;
        case TypeKind::Color:
            out += "Color";
            return;
        case TypeKind::String:
            out += "string";
            return;
        case TypeKind::Enum: {
            bool first = true;
            for (const std::string& name : type.as_enum()->variants) {
                if (!first) out += " | ";
                first = false;
                out += '"';
                out += name;
                out += '"';
            }
            return;
        }
        case TypeKind::Entity:
            out += "Entity?";
            return;
        case TypeKind::List:
            out += '{';
            append_type_name(out, type.as_list()->element());
            out += '}';
            return;
        case TypeKind::Record: {
            out += '{';
            bool first = true;
            for (const FieldDef& field : type.as_record()->fields) {
                if (!first) out += ", ";
                first = false;
                out += field.name;
                out += ": ";
                append_type_name(out, field.type);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string field_type_name(const FieldType& type) {
    std::string out;
    append_type_name(out, type);
    return out;
}

bool field_types_equal(const FieldType& a, const FieldType& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case TypeKind::Bool:
        case TypeKind::Vector3:
        case TypeKind::Rotation:
        case TypeKind::Color:
        case TypeKind::Entity:
            return true;
        case TypeKind::Int:
            return a.as_int()->min == b.as_int()->min && a.as_int()->max == b.as_int()->max;
        case TypeKind::Number:
            return a.as_number()->min == b.as_number()->min &&
                   a.as_number()->max == b.as_number()->max;
        case TypeKind::String:
            return a.as_string()->max_bytes == b.as_string()->max_bytes;
        case TypeKind::Enum:
            return a.as_enum()->variants == b.as_enum()->variants;
        case TypeKind::List:
            return field_types_equal(a.as_list()->element(), b.as_list()->element()) &&
                   a.as_list()->max_items == b.as_list()->max_items;
        case TypeKind::Record:
            return field_def_lists_equal(a.as_record()->fields, b.as_record()->fields);
    }
    return false;
}

bool field_defs_equal(const FieldDef& a, const FieldDef& b) {
    return a.name == b.name && field_types_equal(a.type, b.type) &&
           values_equal(a.default_value, b.default_value);
}

bool field_def_lists_equal(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!field_defs_equal(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace morva::schema
