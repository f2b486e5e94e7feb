#pragma once
// The currency block's context in a world: its settings, its `[[currencies]]` rows as records,
// its kinds, the handles of its events and of its own functions that goods are given through,
// and whether the game trades (coins bought with credits move with a transfer); built once per
// world when its blocks are set and never changed after.

#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/blocks/currency/currency_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct CurrencyContext {
    CurrencySettings settings;
    /// The `[[currencies]]` rows, read once, in row order.
    std::vector<CurrencyDef> currencies;
    world::KindIndex wallet = 0;
    /// None in a game without `[[currencies]]` rows, whose blocks leave the kind out.
    std::optional<world::KindIndex> resources;
    world::EventHandle changed, resource_changed;
    world::BlockFunctionHandle add, named, add_named;
    bool trading = false;
};

/// Builds the context of the world's currency block.
CurrencyContext resolve_currency_context(world::ContextResolver& r);

/// The world's currency context; null when the game does not use the block.
inline const CurrencyContext* currency_context(const world::World& world) {
    return world::block_context<CurrencyContext>(world);
}

/// The settings of the world's currency block (the defaults when the game does not use it).
const CurrencySettings& currency_settings(const world::World& world);

}  // namespace morva::blocks
