/*
 * Builds the jobs block's context in one pass: it reads the settings, joins their parallel lists
 * into one record per job, and looks up the handles. The settings come first, as the job records
 * are made from them.
 */
#include "morva/morva-blocks/blocks/jobs/reads/jobs_context.h"

#include <type_traits>

namespace morva::blocks {

std::vector<JobDef> jobs_of(const JobsSettings& settings) {
    // Past the end it gives a value-initialised element: with three jobs and one team, jobs 1 and
    // 2 get an empty team.
    auto at = [](const auto& list, std::size_t i) {
        return i < list.size() ? list[i] : typename std::decay_t<decltype(list)>::value_type{};
    };
    std::vector<JobDef> jobs;
    for (std::size_t i = 0; i < settings.jobs.size(); ++i) {
        jobs.push_back(
            {settings.jobs[i], at(settings.teams, i), at(settings.max, i), at(settings.salary, i)});
    }
    return jobs;
}

JobsContext resolve_jobs_context(world::ContextResolver& r) {
    JobsContext c;
    c.settings = r.settings(jobs_settings_table());
    c.jobs = jobs_of(c.settings);
    c.job = r.component("Job");
    c.hired = r.event("Hired");
    c.quit = r.event("Quit");
    c.paid = r.event("Paid");
    c.set_team = r.call_if_used("teams", "set");
    c.add_coins = r.call_if_used("currency", "add");
    return c;
}

}  // namespace morva::blocks
