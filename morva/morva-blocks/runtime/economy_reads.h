#pragma once
// Reads and small operations of the economy blocks: a loot drop laid out as pickups, a loot
// table's entries, and a player's trading record (`Trader`), which the currency block's
// transfers and the trading block both keep.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// What a loot drop made: the pickups, in pair order, and the pairs no pickup was made for.
struct DropResult {
    std::vector<ScriptId> pickups;
    std::vector<std::pair<std::string, std::int64_t>> left;
};

/// Lays the (item id, count) pairs out as pickups through the pickups block's `spawn`: the first
/// at the spot, each later one 0.6 m from it, turned 2.4 rad further than the one before. A pair
/// whose pickup fails goes to `left`; the drop goes on with the next.
DropResult drop_as_pickups(world::World& world,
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
std::vector<LootEntry> loot_entries_of(std::span<const ValueList> rows, std::string_view table);

/// A player's `Trader`: minutes played and the coins held that were bought with credits.
struct TraderRecord {
    std::int64_t minutes = 0;
    std::int64_t credit_coins = 0;
    bool operator==(const TraderRecord&) const = default;
};

/// The player's `Trader`, a missing or non-integer field reading 0; zeros without one.
TraderRecord trader_of(const world::World& world, ScriptId player);

/// Writes the player's `Trader` whole, each value raised to at least 0; false when the world has
/// no `Trader` kind or the write was refused.
bool set_trader(world::World& world, ScriptId player, TraderRecord record);

}  // namespace morva::blocks
