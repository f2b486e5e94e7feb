#pragma once
// Disguises: a character's body takes the shape of a part of size 1 × 1 × 1 (a prop hunt's
// props) and takes it off again. The body keeps its handle; a crouched character stands up
// first.

#include <cstdint>
#include <optional>

#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// Disguises the character as the shape, or with none takes any disguise off (the standing
/// capsule); nothing for an entity without a character body.
void set_disguise(World& world, ScriptId id, std::optional<std::uint16_t> shape);

}  // namespace morva::world::scene
