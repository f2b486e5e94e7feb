/*
 * Keeps the leftovers of a bag load per player and merges them into a bag that is about to be
 * saved. hold_bag replaces a player's list and held_bag hands out a copy of it. bag_with_holds
 * touches neither the world nor the held list, so saving twice does not count an entry twice.
 */
#include "morva/morva-kit-rpg/adventure/bag_holds.h"

#include <algorithm>
#include <limits>

#include "morva/morva-world/players/players.h"

namespace morva::kit_rpg {

BagEntries held_bag(const world::World& world, world::ScriptId player) {
    const BagHolds* holds = world.store.resource<BagHolds>();
    if (!holds) return {};
    const auto it = holds->held.find(player);
    return it == holds->held.end() ? BagEntries{} : it->second;
}

void hold_bag(world::World& world, world::ScriptId player, BagEntries entries) {
    // Holding nothing must not create the resource.
    if (entries.empty() && !world.store.resource<BagHolds>()) return;
    BagHolds& holds = world.store.resource_or_insert<BagHolds>();
    std::erase_if(holds.held, [&](const auto& entry) {
        return entry.first != player && !world::is_player(world, entry.first).first;
    });
    if (entries.empty()) {
        holds.held.erase(player);
    } else {
        holds.held[player] = std::move(entries);
    }
}

BagEntries bag_with_holds(BagEntries bag, const BagEntries& held) {
    for (const auto& [item, count] : held) {
        auto it = std::find_if(bag.begin(), bag.end(),
                               [&](const auto& entry) { return entry.first == item; });
        if (it == bag.end()) {
            bag.emplace_back(item, count);
        } else if (count > 0 && it->second > std::numeric_limits<std::int64_t>::max() - count) {
            // The sum would pass the 64-bit maximum, so it stops there. Testing count > 0 first
            // keeps the subtraction from overflowing on a negative count.
            it->second = std::numeric_limits<std::int64_t>::max();
        } else {
            it->second += count;
        }
    }
    return bag;
}

}  // namespace morva::kit_rpg
