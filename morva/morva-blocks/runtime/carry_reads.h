#pragma once
// Reads of the physics-play block's carries, on a server world or a client's mirror: what a
// player carries, who carries an entity, and the label of the throw press.

#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The `target` of the player's `Carrying` when it names an entity; none otherwise.
std::optional<ScriptId> carrying_of(const world::World& world, ScriptId player);

/// The `by` of the entity's `Carried` when it names an entity; none otherwise.
std::optional<ScriptId> carried_by(const world::World& world, ScriptId entity);

/// "Throw" when the game uses `physics_play` with `grab` on and the player carries something;
/// none otherwise.
std::optional<std::string> throw_press_label(const world::World& world, ScriptId player);

}  // namespace morva::blocks
