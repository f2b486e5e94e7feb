#pragma once
// One tick of a running map-event page for its player: first what it waits for (a tick, the
// end of its battle, the end of walks; menu answers resume it elsewhere), then its commands in
// order until one has to wait, 64 have run in this tick, or none are left. Every command acts
// for that one player; a command that cannot be carried out does nothing and the page goes on.

#include <optional>
#include <string_view>
#include <vector>

#include "morva/morva-kit-rpg/state/kit_state.h"

namespace morva::kit_rpg {

/// Carries the event one tick further; false once it has ended.
bool run_event_step(world::World& world, ScriptId player, RunningEvent& event);

/// Gives the walker the path to walk: the player's own `GridWalk` path (at most 64 steps), or
/// an event copy's entry in the walk queue.
void queue_walk(world::World& world, ScriptId owner, ScriptId walker,
                const std::vector<rpg::StepDir>& path);

/// The walker a command names: "player", "this" (the event's own copy) or another event of the
/// map, among the player's own copies.
std::optional<ScriptId> event_target(const world::World& world, const RunningEvent& event,
                                     ScriptId player, std::string_view target);

}  // namespace morva::kit_rpg
