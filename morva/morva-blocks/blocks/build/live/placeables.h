#pragma once
// The build block's `[[placeables]]` rows as placing, the menu and the restore find them: the
// records the block's context read once (`Placeable`), by id, by row and by what a player holds.
// Each answer points into the context, which lives as long as the world's blocks.

#include <cstddef>
#include <string_view>

#include "morva/morva-blocks/blocks/build/reads/build_context.h"

namespace morva::blocks {

/// The first row whose id is exactly `id`; null when no row has it.
const Placeable* placeable_by_id(const world::World& world, std::string_view id);

/// The row at `index`; null past the table.
const Placeable* placeable_at(const world::World& world, std::size_t index);

/// The placeable whose item the player's equipped slot holds; null when not building.
const Placeable* held_placeable_of(const world::World& world, ScriptId player);

}  // namespace morva::blocks
