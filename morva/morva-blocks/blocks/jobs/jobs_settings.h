#pragma once
// The jobs block's `[blocks.jobs]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults. Position i of
// the four lists describes the i-th job.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct JobsSettings {
    std::vector<std::string> jobs = {"citizen"};
    std::vector<std::string> teams;
    std::vector<std::int64_t> max;
    std::vector<std::int64_t> salary;
    std::int64_t pay_seconds = 60;
    bool operator==(const JobsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<JobsSettings>& jobs_settings_table();

}  // namespace morva::blocks
