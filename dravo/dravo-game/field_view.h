#pragma once
// The plain form of a field value that the test-control tools read without the component
// registry: numbers are 64-bit floats, enum values their variant names, colours "#rrggbb",
// rotations lists of four numbers.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace dravo::game {

class FieldView;

/// A list of field views.
using FieldViewList = std::vector<FieldView>;

/// One plain field value; the alternatives are in tag order: Bool, Number, Text, Vector,
/// Entity, List.
class FieldView {
  public:
    using Storage = std::variant<bool, double, std::string, morva::schema::Vec3,
                                 morva::schema::EntityRef, FieldViewList>;

    FieldView() = default;
    explicit FieldView(Storage data) : data_(std::move(data)) {}

    /// The tag of the variant held (0 Bool to 5 List).
    std::uint8_t tag() const { return static_cast<std::uint8_t>(data_.index()); }
    const Storage& storage() const { return data_; }

    bool operator==(const FieldView&) const = default;

  private:
    Storage data_{false};
};

/// The plain form of `value`, read with the field's type: an enum index names its variant
/// when the type is an enum that has it (else it stays a number); a list's items are read
/// with the list's element type, a record's with each field's own type. Never fails.
FieldView field_view(const morva::schema::Value& value, const morva::schema::FieldType& type);

}  // namespace dravo::game
