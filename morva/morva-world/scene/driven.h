#pragma once
// Driven entities: characters that blocks move with control inputs (NPCs). A driven entity
// that stands still under a motionless input is marked at rest, and later drives with the same
// input skip the move step until something nearby moves, a body comes or goes, or 30 ticks
// pass.

#include <cstdint>
#include <optional>

#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// The last input that drove the entity (the kind `Driven`, kept beside `ControlInput`).
using world::Driven;

/// The movement state that decides whether a character moved.
struct MoveSnapshot {
    std::optional<Transform> transform;
    PlayerBody body;
    std::optional<Mover> mover;
    std::optional<Motion> motion;
    /// Where the physics world has the character's body (m).
    Vec3 body_position;
};

/// A driven entity at rest: the state before the step that changed nothing, that step's input,
/// the body-index change count after it and its tick.
struct Still {
    MoveSnapshot snapshot;
    ControlInput input;
    std::uint64_t body_changes = 0;
    std::uint32_t tick = 0;
};

/// Gives the entity a character body at its `Transform` and a neutral `Driven`; false for a
/// player, an entity that already has a character body, or one without `Transform`.
bool make_driven(World& world, ScriptId id);

/// Runs one move of the driven entity with the (sanitised) input, unless it rests undisturbed
/// under the same input; ids that were not made driven are ignored.
void drive_entity(World& world, ScriptId id, const ControlInput& input);

/// The entity's movement state; none when it is gone, seated or has no `PlayerBody`.
std::optional<MoveSnapshot> move_snapshot(const World& world, ScriptId id);

/// Equal in every field, floats compared exactly (a NaN makes them unequal).
bool snapshots_equal(const MoveSnapshot& a, const MoveSnapshot& b);

/// Whether a body that came to rest at `point` in `tick` with `body_changes` may still be at
/// rest: within 29 ticks, no body added or removed since, and no moved box or moving
/// character within `radius` (m).
bool rest_undisturbed(const World& world, std::uint64_t body_changes, std::uint32_t tick,
                      Vec3 point, float radius);

}  // namespace morva::world::scene
