#pragma once
// Egg stands: the egg of the stand a player aims at within 5 m, the interact prompt that names
// it and its price (the pets entry of the press routing), and the "Pets" action the block adds
// to the game's actions while its UI is on.

#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The egg of the stand the player aims at within 5 m; none when there is no such stand or
/// its egg names no `[[eggs]]` row.
std::optional<Egg> aimed_egg(const world::World& world, ScriptId player);

/// "Hatch {name} · {price}" for the aimed stand ("free", "1 coin", "{} coins"); none claims
/// nothing.
std::optional<std::string> egg_stand_prompt(const world::World& world, ScriptId player);

/// Appends the "Pets" action (key "p", icon "paw") while `ui` is on and no action is "pets".
void add_pets_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::blocks
