/*
 * Reads and writes two records of a player: the `Runs` map, which holds the state of each course
 * under way, and the `Run` component, which shows one course. Neither write updates the other, so
 * a caller that changes a state must also decide whether the component should follow. The
 * component functions find their kind through the block's context, and do nothing or answer empty
 * when there is none.
 */
#include "morva/morva-blocks/blocks/runs/live/course_runs.h"

#include "morva/morva-blocks/blocks/runs/run_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::optional<RunState> run_state(const world::World& world, ScriptId player,
                                  std::string_view course) {
    const auto entity = world::entity_by_id(world, player);
    const Runs* runs = entity ? world.store.get<Runs>(*entity) : nullptr;
    if (!runs) return std::nullopt;
    // The map's transparent comparison lets a string view be looked up without building a string.
    const auto at = runs->courses.find(course);
    if (at == runs->courses.end()) return std::nullopt;
    return at->second;
}

// Works on a copy of the player's whole map and stores it back, so the states of other courses are
// carried over unchanged. Removing a course that has no state leaves the map's content as it was.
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
    // `laps` and `gates` are written even without a state, while `next` becomes 0, the mark of no
    // run under way. The course name survives a missing state only when `keep_course` is set, as
    // after a finish.
    const RunRecord run{state || keep_course ? std::string(course) : std::string(),
                        state ? state->started : 0,
                        state ? state->lap : 0,
                        laps,
                        state ? state->next : 0,
                        gates};
    (void)world::set_record(world, player, *kind, run);
}

std::string run_course(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &RunsContext::run);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    return values ? std::string(field_of(*values, &RunRecord::course)) : std::string();
}

// A course name alone is no proof of a run, because a finished run leaves its name behind. The
// next gate is at least 1 during a run, even on a course without gates.
bool run_of_player(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &RunsContext::run);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    return values && field_of(*values, &RunRecord::next) > 0;
}

}  // namespace morva::blocks
