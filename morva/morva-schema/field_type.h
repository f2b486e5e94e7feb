#pragma once
// FieldType: what a slot (component field, block setting, table column, script parameter) holds,
// and FieldDef: a named, typed slot with its default. Both are trees of owned values; copies are
// deep. The kind numbers are fixed.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::schema {

/// The kind of a `FieldType`; the numbers are stored and must not change.
enum class TypeKind : std::uint8_t {
    Bool = 0,
    Int = 1,
    Number = 2,
    Vector3 = 3,
    Rotation = 4,
    Color = 5,
    String = 6,
    Enum = 7,
    Entity = 8,
    List = 9,
    Record = 10,
};

struct FieldDef;
class FieldType;

/// A whole number from min to max, both inclusive.
struct IntType {
    std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t max = std::numeric_limits<std::int64_t>::max();
};

/// A 64-bit float from min to max, both inclusive (a NaN bound leaves that side open).
struct NumberType {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

/// A UTF-8 text of at most max_bytes bytes.
struct StringType {
    std::uint64_t max_bytes = 0;
};

/// One of the named variants; a value's index is the name's position.
struct EnumType {
    std::vector<std::string> variants;
};

/// A list of values of one element type, at most max_items long.
struct ListType {
    ListType(FieldType element, std::uint64_t max_items);
    ListType(const ListType& other);
    ListType& operator=(const ListType& other);
    ListType(ListType&&) noexcept = default;
    ListType& operator=(ListType&&) noexcept = default;
    ~ListType();

    /// The element type; never null.
    const FieldType& element() const { return *element_; }

    std::uint64_t max_items = 0;

  private:
    std::unique_ptr<FieldType> element_;
};

/// A record: its value is a List holding one item per field, in field order. Its special
/// members are out of line: `FieldDef` is still incomplete here, and clang instantiates the
/// vector's destructor wherever a `FieldType` is built inline.
struct RecordType {
    RecordType();
    RecordType(std::vector<FieldDef> fields);
    RecordType(const RecordType& other);
    RecordType& operator=(const RecordType& other);
    RecordType(RecordType&& other) noexcept;
    RecordType& operator=(RecordType&& other) noexcept;
    ~RecordType();

    std::vector<FieldDef> fields;
};

struct NoParams {};

/// The type of a slot. The alternatives of `Storage` are in kind order.
class FieldType {
  public:
    using Storage = std::variant<NoParams, IntType, NumberType, NoParams, NoParams, NoParams,
                                 StringType, EnumType, NoParams, ListType, RecordType>;

    /// A boolean slot.
    FieldType() = default;
    /// Deep copies. Special members are kept out of line for the same g++ 12 warnings as `Value`.
    FieldType(const FieldType& other);
    FieldType& operator=(const FieldType& other);
    FieldType(FieldType&& other) noexcept;
    FieldType& operator=(FieldType&& other) noexcept;
    ~FieldType();

    static FieldType boolean() { return FieldType(); }
    static FieldType integer(std::int64_t min, std::int64_t max) {
        return FieldType(Storage(std::in_place_index<1>, IntType{min, max}));
    }
    /// An integer over the whole signed 64-bit range.
    static FieldType integer() { return FieldType(Storage(std::in_place_index<1>, IntType{})); }
    static FieldType number(double min, double max) {
        return FieldType(Storage(std::in_place_index<2>, NumberType{min, max}));
    }
    /// A number without bounds.
    static FieldType number() { return FieldType(Storage(std::in_place_index<2>, NumberType{})); }
    static FieldType vector3() { return FieldType(Storage(std::in_place_index<3>)); }
    static FieldType rotation() { return FieldType(Storage(std::in_place_index<4>)); }
    static FieldType color() { return FieldType(Storage(std::in_place_index<5>)); }
    static FieldType string(std::uint64_t max_bytes) {
        return FieldType(Storage(std::in_place_index<6>, StringType{max_bytes}));
    }
    static FieldType enumeration(std::vector<std::string> variants) {
        FieldType type;
        type.data_.emplace<7>(EnumType{std::move(variants)});
        return type;
    }
    static FieldType entity() { return FieldType(Storage(std::in_place_index<8>)); }
    static FieldType list(FieldType element, std::uint64_t max_items);
    static FieldType record(std::vector<FieldDef> fields);

    /// The kind of this type.
    TypeKind kind() const { return static_cast<TypeKind>(data_.index()); }

    // Typed access to the parameters: null when the type is of another kind.
    const IntType* as_int() const { return std::get_if<1>(&data_); }
    const NumberType* as_number() const { return std::get_if<2>(&data_); }
    const StringType* as_string() const { return std::get_if<6>(&data_); }
    const EnumType* as_enum() const { return std::get_if<7>(&data_); }
    const ListType* as_list() const { return std::get_if<9>(&data_); }
    const RecordType* as_record() const { return std::get_if<10>(&data_); }

    const Storage& storage() const { return data_; }

  private:
    explicit FieldType(Storage data);

    Storage data_{std::in_place_index<0>};
};

/// One named slot: its type, its name and the value it takes when none is given.
struct FieldDef {
    FieldType type;
    std::string name;
    Value default_value;
};

/// A slot definition in one call: `field("speed", FieldType::number(0, 10), Value::number(1))`.
inline FieldDef field(std::string name, FieldType type, Value default_value) {
    return FieldDef{std::move(type), std::move(name), std::move(default_value)};
}

/// The script (Luau) type text of a type: "boolean", "number", "Vector3", "Rotation", "Color",
/// "string", the enum's names quoted and joined by " | ", "Entity?", "{element}" for a list and
/// "{name: type, ...}" for a record.
std::string field_type_name(const FieldType& type);

/// Exact structural equality of two types (record fields by name, type and default).
bool field_types_equal(const FieldType& a, const FieldType& b);

/// Equality of two slot definitions: name, then type, then default.
bool field_defs_equal(const FieldDef& a, const FieldDef& b);

/// Item-by-item `field_defs_equal` of two definition lists of the same length.
bool field_def_lists_equal(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b);

/// A linear colour as "#rrggbb" text (sRGB-encoded bytes, lower-case digits).
std::string color_to_hex(const Rgb& color);

}  // namespace morva::schema
