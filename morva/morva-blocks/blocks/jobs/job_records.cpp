#include "morva/morva-blocks/blocks/jobs/job_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<JobRecord>& JobRecord::table() {
    static const auto table = field_table<JobRecord>(field("name", &JobRecord::name, text(32)));
    return table;
}

const FieldTable<JobChanged>& JobChanged::table() {
    using R = JobChanged;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("job", &R::job, text(32)));
    return table;
}

const FieldTable<JobPaid>& JobPaid::table() {
    using R = JobPaid;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("job", &R::job, text(32)),
                       field("amount", &R::amount, integer(0, 1000000)));
    return table;
}

}  // namespace morva::blocks
