#pragma once
// Purchases for platform credits: the prompt a script puts on a player, the completion of a
// paid purchase under a receipt id (honoured once per server run), the dev store's completion
// of a player's own prompt, and the passes a joining player's account owns. The platform task
// and the room call these on the server thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/commerce/commerce_products.h"
#include "morva/morva-blocks/blocks/commerce/purchase_outcome.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Whether the game uses the commerce block.
bool commerce_on(const world::World& world);

/// The game's product of that id.
std::optional<Product> product_by_id(const world::World& world, std::string_view id);

/// A player's `PurchasePrompt` read back.
struct PendingPrompt {
    std::string product;
    std::string name;
    std::int64_t price = 0;
    ProductClass kind = ProductClass::plain;
    std::int64_t nonce = 0;
};

/// The player's pending prompt; none without one (or without the kind).
std::optional<PendingPrompt> pending_prompt(const world::World& world, ScriptId player);

/// Puts the prompt for the product on the player: false for an unknown product, a pass the
/// player owns, goods the player has no room for, or no `PurchasePrompt` kind; the refusal text
/// of the world edit when it is refused.
std::expected<bool, std::string> prompt_purchase(world::World& world, ScriptId player,
                                                 std::string_view product);

/// Applies a paid purchase once per receipt id: `Purchased`, the product's goods with
/// `Granted` (what was actually given), a pass recorded with `Owned` the first time. An
/// unknown product (or the block not running), a player who is not joined, and a receipt
/// already honoured change nothing and say which it was.
PurchaseOutcome complete_purchase(world::World& world, ScriptId player, std::string_view product,
                                  std::string_view receipt);

/// The dev store: completes the player's own pending prompt when it is for that product, under
/// the receipt "dev:{player}:{nonce}".
bool confirm_purchase(world::World& world, ScriptId player, std::string_view product);

/// Records the passes among the ids as owned by the joined player (`Owned` once each per run).
void grant_products(world::World& world, ScriptId player, std::span<const std::string> products);

/// Adds the pass to the player's owned set; `Owned` when it was not there.
void mark_owned(world::World& world, ScriptId player, std::string_view product);

/// Takes the player's prompt off; nothing without the kind.
void remove_purchase_prompt(world::World& world, ScriptId player);

}  // namespace morva::blocks
