#pragma once
// What a player aims at: the entity the player's aim ray hits first within a reach, when it
// holds a named component. The stalls, stations and resource nodes a press is about are found
// this way.

#include <optional>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The entity whose body the player's aim ray (from the eye along the view, the player's own
/// body ignored) hits first within `reach` (m), when it holds the component of that name; none
/// otherwise, and none without physics, an aim ray or such a component kind.
std::optional<ScriptId> aimed_entity_with(const world::World& world, ScriptId player, float reach,
                                          std::string_view component);

}  // namespace morva::blocks
