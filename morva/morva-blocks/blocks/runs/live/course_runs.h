#pragma once
// Timed runs of players over courses: a run state per player and course (several courses can
// run at once, each with its own clock), kept on the player's entity beside the declared
// components and gone with it; the replicated `Run` component that shows the player's current
// run; and the course data of `[[courses]]` (a course without a row is a plain run).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/runs/reads/runs_context.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct RunState {
    double started = 0;
    std::int64_t lap = 0;
    std::int64_t next = 1;
    bool operator==(const RunState&) const = default;
};

/// A player's runs by course.
struct Runs {
    std::map<std::string, RunState, std::less<>> courses;
    bool operator==(const Runs&) const = default;
};

std::optional<RunState> run_state(const world::World& world, ScriptId player,
                                  std::string_view course);
/// Stores (or with none removes) the course's run state; nothing for an id without an entity.
void set_run_state(world::World& world, ScriptId player, std::string_view course,
                   std::optional<RunState> state);
/// Writes the player's `Run`: the course (kept without a state only with `keep_course`), the
/// state's clock, lap and next gate (zeros without one) and the course's laps and gates.
void write_run_component(world::World& world, ScriptId player, std::string_view course,
                         std::int64_t laps, std::int64_t gates, std::optional<RunState> state,
                         bool keep_course);
/// The course the player's `Run` shows; empty without one.
std::string run_course(const world::World& world, ScriptId player);
/// Whether the player's `Run` shows a run under way (also on a mirror world).
bool run_of_player(const world::World& world, ScriptId player);

}  // namespace morva::blocks
