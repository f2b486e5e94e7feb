#pragma once
// A number row of a field table that reads an integer as its number too (a table's own number
// rows take only numbers): for records whose readers always took either, such as the puzzle
// graph's nodes and the lighting look.

#include <cstdint>
#include <string>
#include <utility>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// `number_row("seconds", &TimerRecord::seconds, number(0.05, 3600))`: a row of a `double`
/// member whose default is the member's initialiser, reading an integer as that number, held
/// to the range.
template <typename R>
FieldRow<R> number_row(std::string name, double R::*member, schema::FieldType type) {
    FieldRow<R> row = field(std::move(name), member, type);
    row.read = [member, type](R& r, const schema::Value& v) {
        if (const std::int64_t* whole = v.as_int()) {
            r.*member = field_table_detail::clamp_number(type, static_cast<double>(*whole));
            return true;
        }
        return field_table_detail::read_into(r.*member, type, v);
    };
    return row;
}

}  // namespace morva::blocks
