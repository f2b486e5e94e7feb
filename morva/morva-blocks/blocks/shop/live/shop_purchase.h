#pragma once
// One purchase at a stall (an entity with a `Shop`): the visitor, funds and bag checks in that
// order, the item given before the price is taken, and the bag put back whole when the bag or
// the purchase money falls short. Every attempt ends in `Bought` or `Refused` with a reason
// ("visitor", "funds", "full"); a refusal charges nothing and gives nothing.

#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One purchase by the player at the stall; false (no event) when the stall has no `Shop`.
bool shop_buy(world::World& world, ScriptId player, ScriptId shop);

/// Queues the shop block's `Refused` (player, stall, reason).
void refuse_purchase(world::World& world, ScriptId player, ScriptId shop, std::string_view reason);

/// What a player's routed shop press does: the stall the player aims at within the block's
/// `range` is bought from (with `auto`) or opened (`Opened`, without); nothing without a stall.
void shop_press(world::World& world, ScriptId player);

}  // namespace morva::blocks
