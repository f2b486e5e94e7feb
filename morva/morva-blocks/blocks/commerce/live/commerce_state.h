#pragma once
// The commerce block's record in a world: the receipt ids honoured in this server run and, per
// player, the passes owned. Receipts outlive a rebuild of the world within the run (the game
// host hands them from the old world to the new one); owned passes are granted again by the
// platform when a player joins, so they stay with the world.

#include <map>
#include <set>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The commerce block's world resource.
struct CommerceState {
    std::set<std::string, std::less<>> receipts;
    std::map<ScriptId, std::set<std::string, std::less<>>> owned;
};

/// The world's commerce record; none before the first purchase or grant.
const CommerceState* commerce_state(const world::World& world);

/// The world's commerce record for writing, made empty on first use.
CommerceState& commerce_state_mut(world::World& world);

/// Whether the player owns the product as a pass in this run.
bool owns_product(const world::World& world, ScriptId player, std::string_view product);

/// Hands the honoured receipts of the old world to the new one (a rebuild in the same run).
void carry_receipts(const world::World& from, world::World& to);

}  // namespace morva::blocks
