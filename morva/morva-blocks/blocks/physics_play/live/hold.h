#pragma once
// Grabbing and holding: the per-player memory of presses (`Hands`), starting a carry, the hold
// pose in front of the carrier's eyes and the `hold` system that turns presses into grabs,
// drops, throws and escapes each step before the physics part.

#include <optional>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A player's press memory, on its entity (scripts and replication never see it).
struct Hands {
    /// World time (s) of the player's last grab by press.
    std::optional<double> last_grab_at;
    bool primary_was_down = false;
    bool jump_was_down = false;
    /// The primary press now held was spent on a throw or on the grab it came with; it fires
    /// nothing more until released.
    bool threw = false;
    bool operator==(const Hands&) const = default;
};

/// A copy of the player's `Hands`; the empty value without one.
Hands hands_of(const world::World& world, ScriptId player);

/// Starts a carry when the grab check allows it, holding the target at once; whether it did.
bool grab_entity(world::World& world, ScriptId player, ScriptId target);

/// Puts the target at the carrier's hold point now (stepped towards it for a part).
void hold_carried(world::World& world, ScriptId carrier, ScriptId target);

/// Whether a 0.25 m sphere at `point` meets a static or kinematic part other than the
/// target's own body.
bool hold_point_blocked(const world::World& world, std::optional<physics::BodyHandle> target_body,
                        schema::Vec3 point);

/// The `hold` system.
void hold_system(world::World& world);

}  // namespace morva::blocks
