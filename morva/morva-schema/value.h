#pragma once
// Value: the typed value of one field, setting, table cell or script parameter. A tagged union
// whose tag numbers are fixed (other modules switch on them and store them); only Str and List
// own heap storage. Copies are deep; equality is exact and structural (IEEE for floats).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "morva/morva-rotation/rotation.h"

namespace morva::schema {

/// The variant of a `Value`; the numbers are stored and must not change.
enum class ValueTag : std::uint8_t {
    Bool = 0,
    Int = 1,
    Float = 2,
    Vec3 = 3,
    Rotation = 4,
    Color = 5,
    Str = 6,
    Enum = 7,
    Entity = 8,
    List = 9,
};

/// Three 32-bit floats: a position, a direction or a size (m where it is a length).
using rotation::Vec3;
/// A quaternion x, y, z, w (unit length whenever it came through coercion).
using rotation::Quat;

/// Linear-light colour channels, each from 0 to 1 once coerced.
struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    bool operator==(const Rgb&) const = default;
};

/// An index into the variant names of the slot's enum type.
struct EnumIndex {
    std::uint16_t index = 0;
    bool operator==(const EnumIndex&) const = default;
};

/// An optional script id; absent when the slot names no entity.
struct EntityRef {
    std::optional<std::uint32_t> id;
    bool operator==(const EntityRef&) const = default;
};

class Value;

/// A list of values, stored contiguously (also the value of a record: one item per field).
using ValueList = std::vector<Value>;

/// One typed value. The alternatives of `Storage` are in tag order.
class Value {
  public:
    using Storage = std::variant<bool, std::int64_t, double, Vec3, Quat, Rgb, std::string,
                                 EnumIndex, EntityRef, ValueList>;

    /// The boolean false.
    Value() = default;
    /// A deep copy. Special members are kept out of line: inlined variant copies and moves draw
    /// false maybe-uninitialized warnings from g++ 12.
    Value(const Value& other);
    Value& operator=(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(Value&& other) noexcept;
    ~Value();

    static Value boolean(bool v) { return Value(Storage(std::in_place_index<0>, v)); }
    static Value integer(std::int64_t v) { return Value(Storage(std::in_place_index<1>, v)); }
    static Value number(double v) { return Value(Storage(std::in_place_index<2>, v)); }
    static Value vec3(Vec3 v) { return Value(Storage(std::in_place_index<3>, v)); }
    static Value vec3(float x, float y, float z) { return vec3(Vec3{x, y, z}); }
    static Value rotation(Quat q) { return Value(Storage(std::in_place_index<4>, q)); }
    static Value rotation(float x, float y, float z, float w) { return rotation(Quat{x, y, z, w}); }
    static Value color(Rgb c) { return Value(Storage(std::in_place_index<5>, c)); }
    static Value color(float r, float g, float b) { return color(Rgb{r, g, b}); }
    static Value string(std::string v) {
        return Value(Storage(std::in_place_index<6>, std::move(v)));
    }
    static Value enumeration(std::uint16_t index) {
        return Value(Storage(std::in_place_index<7>, EnumIndex{index}));
    }
    static Value entity(std::optional<std::uint32_t> id) {
        return Value(Storage(std::in_place_index<8>, EntityRef{id}));
    }
    static Value list(ValueList items) {
        return Value(Storage(std::in_place_index<9>, std::move(items)));
    }

    /// The variant held.
    ValueTag tag() const { return static_cast<ValueTag>(data_.index()); }

    // Typed access: a pointer to the payload, or null when another variant is held.
    const bool* as_bool() const { return std::get_if<0>(&data_); }
    const std::int64_t* as_int() const { return std::get_if<1>(&data_); }
    const double* as_float() const { return std::get_if<2>(&data_); }
    const Vec3* as_vec3() const { return std::get_if<3>(&data_); }
    const Quat* as_rotation() const { return std::get_if<4>(&data_); }
    const Rgb* as_color() const { return std::get_if<5>(&data_); }
    const std::string* as_str() const { return std::get_if<6>(&data_); }
    std::string* as_str() { return std::get_if<6>(&data_); }
    const EnumIndex* as_enum() const { return std::get_if<7>(&data_); }
    const EntityRef* as_entity() const { return std::get_if<8>(&data_); }
    const ValueList* as_list() const { return std::get_if<9>(&data_); }
    ValueList* as_list() { return std::get_if<9>(&data_); }

    /// The underlying variant, for visitors.
    const Storage& storage() const { return data_; }
    Storage& storage() { return data_; }

    /// Exact structural equality: see `values_equal`.
    friend bool operator==(const Value& a, const Value& b);

  private:
    explicit Value(Storage data);

    Storage data_{std::in_place_index<0>, false};
};

/// Exact equality: same variant and equal payloads; floats by IEEE equality (NaN equals nothing,
/// 0 equals -0); entities equal when both absent or both the same id; lists item by item.
bool values_equal(const Value& a, const Value& b);

/// Item-by-item `values_equal` of two lists of the same length.
bool value_lists_equal(const ValueList& a, const ValueList& b);

inline bool operator==(const Value& a, const Value& b) { return values_equal(a, b); }

/// The text that messages print after "got " for a value of this variant ("boolean", "number",
/// "Vector3", "Rotation", "Color", "string", "enum", "Entity?", "list").
std::string_view value_kind_text(ValueTag tag);

/// `value_kind_text` of the value's variant.
inline std::string_view value_kind_text(const Value& value) { return value_kind_text(value.tag()); }

}  // namespace morva::schema
