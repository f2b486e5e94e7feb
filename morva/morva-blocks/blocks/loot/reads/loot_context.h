#pragma once
// The loot block's context in a world: its tables read once from the `[[loot]]` and
// `[[loot_entries]]` rows, the handles of its events and of the pickups block's `spawn`, which
// drops loot on the ground; built once per world when its blocks are set and never changed
// after.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/blocks/loot/loot_records.h"
#include "morva/morva-blocks/blocks/loot/reads/loot_reads.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

/// A table as one roll reads it.
struct LootTable {
    std::vector<LootEntry> entries;
    std::vector<ItemSpec> guaranteed;
    std::int64_t rolls = 1;
};

/// The table of that name read from the `[[loot]]` and `[[loot_entries]]` rows; none when
/// neither names it.
std::optional<LootTable> read_loot_table(std::span<const LootHeadRow> heads,
                                         std::span<const LootEntryRow> entries,
                                         std::string_view name);

struct LootContext {
    /// Every table a row names, by name, in order of the rows that first name it.
    std::vector<std::pair<std::string, LootTable>> tables;
    world::EventHandle given, dropped;
    /// None when the game does not use the pickups block.
    std::optional<world::BlockFunctionHandle> spawn;
};

/// Builds the context of the world's loot block.
LootContext resolve_loot_context(world::ContextResolver& r);

/// The world's loot context; null when the game does not use the block.
inline const LootContext* loot_context(const world::World& world) {
    return world::block_context<LootContext>(world);
}

/// The table of that name, held by the context; null when neither a `[[loot]]` row nor an
/// entry names it.
const LootTable* loot_table(const world::World& world, std::string_view name);

}  // namespace morva::blocks
