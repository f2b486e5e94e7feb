#pragma once
// Changing one line of a side's offer in an open trade: what the player may offer now (the
// line's own refusal, then the pet rules against the whole trade), the `max_offer` limit on item
// and pet lines, and the version both sides move to on every real change, which also clears
// both sides' ready and confirmed marks.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "morva/morva-blocks/blocks/trading/pending_trade.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Why the player may not hold `count` of the thing on their side, and whom it is about.
std::optional<std::pair<std::string_view, ScriptId>> offer_refusal(const world::World& world,
                                                                   ScriptId player,
                                                                   TradeGoodKind kind,
                                                                   std::string_view id,
                                                                   std::int64_t count);

/// Sets the player's line of the thing to `count` (0 or less takes it back; a pet counts 1):
/// false after a refusal (`Refused` queued), true otherwise; a real change moves both sides to
/// a new version, clears their marks and queues `Changed` (player, version).
bool set_offer_line(world::World& world, ScriptId player, TradeGoodKind kind, std::string_view id,
                    std::int64_t count);

}  // namespace morva::blocks
