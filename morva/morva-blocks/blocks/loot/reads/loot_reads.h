#pragma once
// Reads and small operations of the loot block: a loot drop laid out as pickups and a loot
// table's entries from its `[[loot_entries]]` rows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/loot/loot_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// What a loot drop made: the pickups, in pair order, and the pairs no pickup was made for.
struct DropResult {
    std::vector<ScriptId> pickups;
    std::vector<std::pair<std::string, std::int64_t>> left;
};

/// Lays the (item id, count) pairs out as pickups through the pickups block's `spawn` (its
/// handle; none when the game does not use the block): the first at the spot, each later one
/// 0.6 m from it, turned 2.4 rad further than the one before. A pair whose pickup fails goes to
/// `left`; the drop goes on with the next.
DropResult drop_as_pickups(world::World& world, std::optional<world::BlockFunctionHandle> spawn,
                           std::span<const std::pair<std::string, std::int64_t>> pairs,
                           std::array<float, 3> spot, Value owner);

/// One entry of a loot table.
struct LootEntry {
    /// Empty: the entry draws nothing.
    std::string item;
    std::int64_t weight = 1;
    std::int64_t min = 1;
    std::int64_t max = 1;
};

/// The entries of the `[[loot_entries]]` rows of that table, in row order; weights and counts
/// are at least 1 and `max` at least `min`.
std::vector<LootEntry> loot_entries_of(std::span<const LootEntryRow> rows, std::string_view table);
/// The same of rows as resolved values, each read through its record.
std::vector<LootEntry> loot_entries_of(std::span<const ValueList> rows, std::string_view table);

}  // namespace morva::blocks
