#pragma once
// The jobs block's `[blocks.jobs]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come. Position i of the four lists
// describes the i-th job.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct JobsSettings {
    std::vector<std::string> jobs;
    std::vector<std::string> teams;
    std::vector<std::int64_t> max;
    std::vector<std::int64_t> salary;
    std::int64_t pay_seconds = 0;
    bool operator==(const JobsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<JobsSettings>& jobs_settings_table();

}  // namespace morva::blocks
