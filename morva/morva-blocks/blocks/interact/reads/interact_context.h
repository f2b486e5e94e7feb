#pragma once
// The interact block's context in a world: what its shop and disguise labels read of the shop,
// disguise and currency blocks (their kinds, the settings that bound a press, the currencies'
// shown names), found once when the world's blocks are set and never changed after.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct InteractContext {
    /// The `Shop` kind; none without the shop block.
    std::optional<world::KindIndex> shop;
    /// The shop block's `range` (m) and `auto` (a press buys at once).
    double shop_range = 4.0;
    bool shop_auto = true;
    /// The `Disguisable` kind; none without the disguise block.
    std::optional<world::KindIndex> disguisable;
    /// The disguise block's `range` (m) and `team` (empty: any team may disguise), read through
    /// its table.
    double disguise_range = 3.0;
    std::string disguise_team;
    /// The currency block's `currencies` rows as id and shown name, in row order.
    std::vector<std::pair<std::string, std::string>> currencies;
};

/// Builds the interact block's context.
InteractContext resolve_interact_context(world::ContextResolver& r);

}  // namespace morva::blocks
