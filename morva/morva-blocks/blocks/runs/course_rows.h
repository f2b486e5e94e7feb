#pragma once
// The runs block's `[[courses]]` rows: the record and its one table, from which the table's
// columns and the reader come.

#include <cstdint>
#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct CourseRow {
    std::string id;
    std::int64_t laps = 0;
    std::int64_t gates = 0;
    bool operator==(const CourseRow&) const = default;
};

/// The columns' table, in declaration order.
const FieldTable<CourseRow>& course_row_table();

}  // namespace morva::blocks
