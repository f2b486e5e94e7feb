#pragma once
// Loot tables rolled from the world's seeded generator: a table's weighted entries drawn
// `rolls` times (two draws each: the entry, then its count) and its guaranteed items (one draw
// each, also for a fixed count), merged by item in order of first appearance. Two worlds with
// the same seed that see the same calls in the same order roll the same loot.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/loot/reads/loot_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// What one roll gave: (item id, count) pairs, distinct non-empty ids with counts above 0.
using LootRoll = std::vector<std::pair<std::string, std::int64_t>>;

/// A number in 0..n-1 from one step of the world's generator (n at least 1).
std::int64_t random_below(world::World& world, std::int64_t n);

/// One roll of the table.
LootRoll roll_loot(world::World& world, const LootTable& table);

/// Each distinct entry id's chance per draw (percent), in order of first appearance.
std::vector<double> loot_odds(const LootTable& table);

/// Gives the table's roll to the player: what fits goes to the player (coins, named
/// currencies, the bag), what does not is dropped as pickups the player owns, 0.6 m below the
/// player's position, when the game has the pickups block. Gives what reached the player or the
/// ground, in roll order; queues `Given`.
LootRoll give_loot(world::World& world, ScriptId player, std::string_view name,
                   const LootTable& table);

/// Each pair as "{item}:{count}".
std::vector<std::string> roll_texts(const LootRoll& roll);

}  // namespace morva::blocks
