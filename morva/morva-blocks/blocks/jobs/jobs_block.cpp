#include "morva/morva-blocks/blocks/jobs/jobs_block.h"

#include "morva/morva-blocks/blocks/jobs/job_records.h"
#include "morva/morva-blocks/blocks/jobs/jobs_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<JobsSettings>& jobs_settings_table() {
    using S = JobsSettings;
    static const auto table =
        field_table<S>(field("jobs", &S::jobs, list_of(text(32), 16)),
                       field("teams", &S::teams, list_of(text(32), 16)),
                       field("max", &S::max, list_of(integer(0, 1000), 16)),
                       field("salary", &S::salary, list_of(integer(0, 1000000), 16)),
                       field("pay_seconds", &S::pay_seconds, integer(5, 3600)));
    return table;
}

BlockDescriptor declare_jobs_block() {
    BlockDescriptor d;
    d.name = "jobs";
    d.version = {1, 0};
    d.needs = {"teams", "currency"};
    d.settings = jobs_settings_table().fields();
    d.components.push_back(component("Job", JobRecord::table(), true));
    d.events.push_back(event("Hired", JobChanged::table()));
    d.events.push_back(event("Quit", JobChanged::table()));
    d.events.push_back(event("Paid", JobPaid::table()));
    d.functions.push_back(
        function("take", items<ParamDecl>(param("player", entity()), param("job", text(32))),
                 boolean(), {}));
    d.functions.push_back(
        function("quit", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("of", items<ParamDecl>(param("player", entity())), text(32), {}));
    d.functions.push_back(
        function("players", items<ParamDecl>(param("job", text(32))), entities(), {}));
    d.systems.push_back(system("jobs", 0));
    return d;
}

}  // namespace morva::blocks
