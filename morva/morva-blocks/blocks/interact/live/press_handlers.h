#pragma once
// The press handlers this engine puts into a world's press table when the world is installed
// (script prompts, interaction moves, puzzle inputs, shops, doors and disguises), and the two
// labels among them that belong to no block with behaviour of its own here: shops and
// disguises.

#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Fills the press table's positions 3 (prompts), 4 (interaction moves), 7 (puzzle inputs),
/// 8 (shops), 10 (doors) and 11 (disguises).
void install_press_handlers(world::World& world);

/// The prompt text a script put on the entity the player aims at within 4 m, when not empty.
std::optional<std::string> prompt_press_label(const world::World& world, ScriptId player);

/// The label of the `Shop` part the player aims at within the shop block's `range` (4 m):
/// "Open shop" with `auto` off, else "Buy {item} · {price}{suffix}", or for a `count` of 2 or
/// more "Buy {count} {item} · {price}{suffix}"; the suffix is a blank and the display name of
/// the shop's currency when the currency block's `currencies` table has it.
std::optional<std::string> shop_press_label(const world::World& world, ScriptId player);

/// "Disguise" when the player is on the disguise block's `team` (any team when it is empty)
/// and aims at a `Disguisable` within its `range` (3 m); a player without a team claims nothing.
std::optional<std::string> disguise_press_label(const world::World& world, ScriptId player);

}  // namespace morva::blocks
