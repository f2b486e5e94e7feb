#pragma once
// The swap of a trade (or a gift, whose second side is empty): both players and every line are
// checked again, every take and put is planned on working copies of both players' bags, coins
// and named currencies, and only when all of them succeed are the copies written back. A
// failure leaves both players exactly as they were. Pets move last, through the pets block,
// once the collection that gains pets has room for them.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/trading/offer_reads.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Moves what both sides give; none when done, else the reason and the player it is about.
std::optional<std::pair<std::string_view, ScriptId>> settle_trade(
    world::World& world, ScriptId a, ScriptId b, const std::vector<OfferedEntry>& a_gives,
    const std::vector<OfferedEntry>& b_gives);

}  // namespace morva::blocks
