#pragma once
// The abilities block's per-tick effects step: damage and healing over time once a second
// (`Ticked`), expiry of what has run out, and the speed and stun of active statuses turned into
// movement: "status:" entries in a player's `MoveEffects`, a scaled `SpeedScale` on anything
// else, whose own scale `SpeedShare` keeps so that it comes back.

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// An entity's own speed scale while statuses scale it; kept on the entity only.
struct SpeedShare {
    double base = 1;
    /// The scale the statuses last set, as read back.
    double applied = 1;
};

/// One run of the step.
void ability_effects_step(world::World& world);

}  // namespace morva::blocks
