#pragma once
// The use of the equipped item with the primary press: once per press, no faster than the
// item's cooldown, and never while the press belongs to something else (a held weapon of the
// same name, a carry, being carried or ragdolled). A use stamps the cooldown into the bar,
// takes one of a consumed item, runs the item's declared move, casts the use ray and queues
// `Used` (player, item, target, position).

#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The joined players, ascending, in the inventory systems' world scratch (refilled by each
/// call, so a steady tick allocates nothing); valid until the next call. Only the inventory
/// systems use it.
std::vector<ScriptId>& inventory_players(world::World& world);

/// The inventory block's `use_items` system: every joined player once, ascending ids; nothing on
/// a mirror world.
void use_items(world::World& world);

}  // namespace morva::blocks
