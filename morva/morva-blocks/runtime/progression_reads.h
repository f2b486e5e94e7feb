#pragma once
// What other blocks read of the progression block: whether a player may use something that
// an unlock guards.

#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// None when `unlock` is empty or the player's `Progress` lists it as unlocked; otherwise the
/// refusal text: "Reach level {}" with the level the progression settings give for it, or
/// "Locked" when none does (also in a game without the progression block) or when the player
/// is already at that level.
std::optional<std::string> unlock_refusal(const world::World& world, world::ScriptId player,
                                          std::string_view unlock);

}  // namespace morva::blocks
