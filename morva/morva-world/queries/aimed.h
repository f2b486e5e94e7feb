#pragma once
// What a player aims at: the entity whose body the player's aim ray meets first within a reach,
// the player's own character body skipped. Every collider stops the ray (no filters), so a wall
// or another player in front of a thing hides it. Reads the world only.

#include <optional>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The entity the player's aim ray meets first within `reach` (m); none without an aim ray
/// (no `Transform`), without a physics world, without a hit or for a body of no entity.
std::optional<ScriptId> aimed_entity(const World& world, ScriptId player, float reach);

/// The aimed entity within `reach` (m) when it holds the component `kind`; none when it does
/// not or when nothing is aimed at.
std::optional<ScriptId> aimed_entity_with(const World& world, ScriptId player, float reach,
                                          KindIndex kind);

}  // namespace morva::world
