#pragma once
// The runs block's `[[courses]]` rows: the record and its one table, from which the table's
// columns and the reader come; the member initialisers are the defaults.

#include <cstdint>
#include <string>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct CourseRow {
    std::string id;
    std::int64_t laps = 1;
    std::int64_t gates = 0;
    bool operator==(const CourseRow&) const = default;
    static const FieldTable<CourseRow>& table();
};

}  // namespace morva::blocks
