#pragma once
// Bag entries a player's saved adventure holds that the inventory would not take at load (a
// smaller bag, a fuller one): kept per player beside the live bag, so that every later save
// writes them back and no saved item is lost. A world resource keyed by the character's id.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

using BagEntries = std::vector<std::pair<std::string, std::int64_t>>;

struct BagHolds {
    std::map<world::ScriptId, BagEntries> held;
};

/// The player's held entries; empty without any.
BagEntries held_bag(const world::World& world, world::ScriptId player);

/// Replaces the player's held entries (none: forgets them); entries of ids that are no joined
/// player any more are forgotten too.
void hold_bag(world::World& world, world::ScriptId player, BagEntries entries);

/// The live bag with the held entries added: a held item already in the bag adds to its count,
/// others follow in their held order.
BagEntries bag_with_holds(BagEntries bag, const BagEntries& held);

}  // namespace morva::kit_rpg
