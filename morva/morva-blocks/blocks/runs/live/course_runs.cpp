#include "morva/morva-blocks/blocks/runs/live/course_runs.h"

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

RunsContext resolve_runs_context(world::ContextResolver& r) {
    RunsContext c;
    c.courses = r.rows("courses", course_row_table());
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
    return {1, 0};
}

std::optional<RunState> run_state(const world::World& world, ScriptId player,
                                  std::string_view course) {
    const auto entity = world::entity_by_id(world, player);
    const Runs* runs = entity ? world.store.get<Runs>(*entity) : nullptr;
    if (!runs) return std::nullopt;
    const auto at = runs->courses.find(course);
    if (at == runs->courses.end()) return std::nullopt;
    return at->second;
}

void set_run_state(world::World& world, ScriptId player, std::string_view course,
                   std::optional<RunState> state) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return;
    const Runs* held = world.store.get<Runs>(*entity);
    Runs runs = held ? *held : Runs{};
    if (state) {
        runs.courses.insert_or_assign(std::string(course), *state);
    } else if (const auto at = runs.courses.find(course); at != runs.courses.end()) {
        runs.courses.erase(at);
    }
    (void)world.store.insert(*entity, std::move(runs));
}

void write_run_component(world::World& world, ScriptId player, std::string_view course,
                         std::int64_t laps, std::int64_t gates, std::optional<RunState> state,
                         bool keep_course) {
    const auto kind = world::kind_of(world, &RunsContext::run);
    if (!kind) return;
    ValueList values{Value::string(state || keep_course ? std::string(course) : std::string()),
                     Value::number(state ? state->started : 0),
                     Value::integer(state ? state->lap : 0),
                     Value::integer(laps),
                     Value::integer(state ? state->next : 0),
                     Value::integer(gates)};
    (void)world::apply_world_op(world, world::op::SetComponent{player, *kind, std::move(values)});
}

std::string run_course(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &RunsContext::run);
    const auto values = kind ? world::get_component(world, player, *kind) : std::nullopt;
    if (!values) return {};
    return std::string(text_of(item_at(*values, 0)));
}

bool run_of_player(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &RunsContext::run);
    const auto values = kind ? world::get_component(world, player, *kind) : std::nullopt;
    if (!values || values->size() < 5) return false;
    const std::int64_t* next = (*values)[4].as_int();
    return next && *next > 0;
}

}  // namespace morva::blocks
