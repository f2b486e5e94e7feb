/*
 * Resolves the block's declared names into the rows and handles that the calls use, and looks up a
 * course's laps and gates in those rows.
 */
#include "morva/morva-blocks/blocks/runs/reads/runs_context.h"

namespace morva::blocks {

// The names must stay the same as those in `declare_runs_block`.
RunsContext resolve_runs_context(world::ContextResolver& r) {
    RunsContext c;
    c.courses = r.rows("courses", CourseRow::table());
    c.run = r.component("Run");
    c.started = r.event("Started");
    c.lap = r.event("Lap");
    c.finished = r.event("Finished");
    c.cancelled = r.event("Cancelled");
    return c;
}

std::pair<std::int64_t, std::int64_t> course_info(const world::World& world,
                                                  std::string_view course) {
    if (const RunsContext* c = world::block_context<RunsContext>(world)) {
        for (const CourseRow& row : c->courses) {
            if (row.id == course) return {row.laps, row.gates};
        }
    }
    // A world without the block's context and a course without a row get the same answer: one lap
    // and no gates, so the course can be started and finished but not crossed.
    return {1, 0};
}

}  // namespace morva::blocks
