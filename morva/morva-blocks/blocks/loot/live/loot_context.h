#pragma once
// The loot block's context in a world: its tables read once from the `[[loot]]` and
// `[[loot_entries]]` rows, the handles of its events and of the pickups block's `spawn`, which
// drops loot on the ground.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/loot/live/loot_rolls.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct LootContext {
    /// Every table a row names, by name, in order of the rows that first name it.
    std::vector<std::pair<std::string, LootTable>> tables;
    world::EventHandle given, dropped;
    /// None when the game does not use the pickups block.
    std::optional<world::BlockFunctionHandle> spawn;
};

/// Builds the context of the world's loot block.
LootContext resolve_loot_context(world::ContextResolver& r);

}  // namespace morva::blocks
