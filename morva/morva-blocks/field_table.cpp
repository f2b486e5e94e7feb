/*
 * Converts between enum variant names and indices, clamps numbers to a field type's range and
 * finds a slot's text in place, for the field table templates.
 */
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks::field_table_detail {

std::uint16_t enum_position(const FieldType& type, std::string_view name) {
    const auto* e = type.as_enum();
    if (!e) return 0;
    for (std::size_t i = 0; i < e->variants.size(); ++i) {
        if (e->variants[i] == name) return static_cast<std::uint16_t>(i);
    }
    // Also the first variant's index, so callers cannot tell an unknown name from that variant.
    return 0;
}

std::string enum_name(const FieldType& type, std::uint16_t index) {
    const auto* e = type.as_enum();
    if (!e || index >= e->variants.size()) return {};
    return e->variants[index];
}

double clamp_number(const FieldType& type, double v) {
    const auto* range = type.as_number();
    if (!range) return v;
    // A NaN `v` fails both comparisons and comes back unchanged; `read_into` refuses it
    // beforehand.
    if (!std::isnan(range->min) && v < range->min) v = range->min;
    if (!std::isnan(range->max) && v > range->max) v = range->max;
    return v;
}

std::int64_t clamp_integer(const FieldType& type, std::int64_t v) {
    const auto* range = type.as_int();
    if (!range) return v;
    // `std::clamp` needs ordered bounds: a range of 5 to 2 becomes 5 to 5, giving 5.
    return std::clamp(v, range->min, std::max(range->min, range->max));
}

const std::string* text_in(const FieldType& type, const Value& v) {
    if (const std::string* s = v.as_str()) return s;
    const auto* index = v.as_enum();
    const auto* e = type.as_enum();
    if (!index || !e || index->index >= e->variants.size()) return nullptr;
    // Points into `type`, not `v`, so the view `field_of` makes from it lasts only as long as the
    // type.
    return &e->variants[index->index];
}

}  // namespace morva::blocks::field_table_detail
