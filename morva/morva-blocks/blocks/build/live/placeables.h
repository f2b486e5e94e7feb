#pragma once
// The build block's `[[placeables]]` rows as placing, the menu and the restore find them: the
// records the block's context read once (`Placeable`), by id, by row and by what a player holds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/runtime/building/build_context.h"

namespace morva::blocks {

/// Every row, in table order.
std::vector<Placeable> all_placeables(const world::World& world);

/// The first row whose id is exactly `id`; none when no row has it.
std::optional<Placeable> placeable_by_id(const world::World& world, std::string_view id);

/// The row at `index`; none past the table.
std::optional<Placeable> placeable_at(const world::World& world, std::size_t index);

/// The placeable whose item the player's equipped slot holds; none when not building.
std::optional<Placeable> held_placeable_of(const world::World& world, ScriptId player);

}  // namespace morva::blocks
