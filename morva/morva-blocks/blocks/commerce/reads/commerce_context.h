#pragma once
// The commerce block's context in a world: its settings, its products and what credits buy
// read once from them, its `PurchasePrompt` kind and the handles of its events; built once per
// world when its blocks are set and never changed after.

#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/commerce/commerce_products.h"
#include "morva/morva-blocks/blocks/commerce/commerce_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct CommerceContext {
    CommerceSettings settings;
    /// `commerce_products` and `commerce_credit_items` of the settings.
    std::vector<Product> products;
    std::vector<std::string> credit_items;
    world::KindIndex prompt = 0;
    world::EventHandle purchased, owned, granted;
};

/// Builds the context of the world's commerce block.
CommerceContext resolve_commerce_context(world::ContextResolver& r);

/// The world's commerce context; null when the game does not use the block.
inline const CommerceContext* commerce_context(const world::World& world) {
    return world::block_context<CommerceContext>(world);
}

}  // namespace morva::blocks
