/*
 * Declares what the runs block offers: its component, events, script functions and the `courses`
 * table with its row check. The descriptor takes its fields from the record tables, so a change to
 * a record's table reaches the declaration too. The functions share one head of parameters, player
 * then course, which is also the order in which the calls read their arguments.
 */
#include "morva/morva-blocks/blocks/runs/runs_block.h"

#include <fmt/format.h>

#include <set>

#include "morva/morva-blocks/blocks/runs/course_rows.h"
#include "morva/morva-blocks/blocks/runs/run_records.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

using namespace declare;

// A course has at least one lap but may have no gates; such a row still serves runs ended by
// `finish`, while `cross` refuses it.
const FieldTable<CourseRow>& CourseRow::table() {
    using R = CourseRow;
    static const auto table =
        field_table<R>(field("id", &R::id, text(32)), field("laps", &R::laps, integer(1, 100)),
                       field("gates", &R::gates, integer(0, 64)));
    return table;
}

// Takes the extra parameters by value so they can be moved in behind the two fixed ones.
std::vector<ParamDecl> player_course_params(std::vector<ParamDecl> more) {
    std::vector<ParamDecl> params;
    params.reserve(2 + more.size());
    params.push_back(param("player", entity()));
    params.push_back(param("course", text(32)));
    for (ParamDecl& p : more) params.push_back(std::move(p));
    return params;
}

BlockDescriptor declare_runs_block() {
    BlockDescriptor d;
    d.name = "runs";
    d.version = {1, 0};
    d.components.push_back(component("Run", RunRecord::table(), true));
    d.events.push_back(event("Started", RunChanged::table()));
    d.events.push_back(event("Lap", RunLap::table()));
    d.events.push_back(event("Finished", RunFinished::table()));
    // Marks the event pushed just before it, so this line must stay directly after the `Finished`
    // one; placed later it would mark another event.
    d.events.back().known = KnownEvent::runs_finished;
    d.events.push_back(event("Cancelled", RunChanged::table()));
    d.functions.push_back(function("start", player_course_params(), std::nullopt, {}));
    // The declared range covers the gates of the largest course. `cross_call` still checks the
    // gate against the given course, so 5 fits here but is refused on a course with 4 gates.
    d.functions.push_back(
        function("cross", player_course_params(items<ParamDecl>(param("gate", integer(0, 64)))),
                 boolean(), {}));
    // The result is declared as a plain number, yet the call returns no value when the player has
    // no run on the course.
    d.functions.push_back(function("finish", player_course_params(), number(0, 4294967296), {}));
    d.functions.push_back(function("cancel", player_course_params(), boolean(), {}));
    d.functions.push_back(function("running", player_course_params(), boolean(), {}));
    d.functions.push_back(function("elapsed", player_course_params(), number(0, 4294967296), {}));
    d.functions.push_back(function("lap", player_course_params(), integer(0, 100), {}));
    d.functions.push_back(function("nextGate", player_course_params(), integer(0, 64), {}));
    d.tables.push_back(table("courses", 64, CourseRow::table().fields(), check_course_rows));
    return d;
}

// Collects every issue instead of stopping at the first, so one pass reports all bad rows. Ids
// "a", "" and "a" give two: a missing id at position 1 and a repeat at position 2.
dravo::package::Issues check_course_rows(std::string_view prefix, std::span<const ValueList> rows) {
    dravo::package::Issues issues;
    std::set<std::string, std::less<>> seen;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::string_view id = field_of(rows[n], &CourseRow::id);
        const std::string path = fmt::format("{}[{}].id", prefix, n);
        // An empty id is never added to `seen`, so two nameless rows are both reported as nameless
        // and not as repeats.
        if (id.empty()) {
            issues.push_back({path, "a course needs an id"});
        } else if (!seen.emplace(id).second) {
            issues.push_back({path, fmt::format("course \"{}\" is listed twice", id)});
        }
    }
    return issues;
}

}  // namespace morva::blocks
