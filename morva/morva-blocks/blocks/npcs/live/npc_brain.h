#pragma once
// The NPC tick (`brains`): each NPC in ascending id order either lies as a corpse until its
// removal, notices the death the health block recorded, or runs its step: the hit report,
// perception (nearest visible enemy within aggro, rescanned at most every five ticks), the
// decision (leash, flee, fight, the behaviour's default, arrival) and locomotion (paths within
// the shared search budget, progress and stuck, the control input that drives its body).

#include "morva/morva-blocks/blocks/npcs/live/npc_mind.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-world/input/control_input.h"

namespace morva::blocks {

/// The `brains` system.
void run_brains(world::World& world);

/// One living NPC's step; changes the Mind in place (the caller stores it).
void step_npc(world::World& world, ScriptId id, NpcRecord npc, Mind& mind);

/// The input toward a walk point (jump held when it lies more than 0.25 m above the feet), or
/// aimed at an aim point with the primary button held, or standing facing `yaw`.
world::ControlInput steer_input(schema::Vec3 own, float yaw, const std::optional<NavPoint>& walk,
                                const std::optional<NavPoint>& aim);

}  // namespace morva::blocks
