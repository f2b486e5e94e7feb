#pragma once
// The shop block's context in a world: its settings, its `Shop` kind, the handles of its
// events and of the currency and inventory functions a purchase calls; built once per world
// when its blocks are set and never changed after.

#include <optional>

#include "morva/morva-blocks/blocks/shop/shop_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct ShopContext {
    ShopSettings settings;
    world::KindIndex shop = 0;
    world::EventHandle bought, refused, opened;
    /// The currency and inventory functions a purchase calls; none for a block left out.
    std::optional<world::BlockFunctionHandle> named, add_named, give;
};

/// Builds the context of the world's shop block.
ShopContext resolve_shop_context(world::ContextResolver& r);

/// The world's shop context; null when the game does not use the block.
inline const ShopContext* shop_context(const world::World& world) {
    return world::block_context<ShopContext>(world);
}

}  // namespace morva::blocks
