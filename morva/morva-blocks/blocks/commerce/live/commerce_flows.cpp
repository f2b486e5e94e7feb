/*
 * Runs a purchase from prompt to goods. `prompt_purchase` stores the offer as a record on the
 * player, and `pending_prompt` reads it back. `complete_purchase` is the one path that gives
 * goods: it validates, takes the receipt, clears a matching prompt, then emits its events as each
 * part is done. `confirm_purchase` goes through it with a receipt made from the prompt, while
 * `grant_products` skips receipts and goods and only marks passes. Product lookups read the
 * world's commerce context; receipts and owned passes live in `CommerceState`.
 */
#include "morva/morva-blocks/blocks/commerce/live/commerce_flows.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/commerce/commerce_records.h"
#include "morva/morva-blocks/blocks/commerce/live/commerce_state.h"
#include "morva/morva-blocks/blocks/commerce/reads/commerce_context.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

std::optional<world::KindIndex> prompt_kind(const world::World& world) {
    return world::kind_of(world, &CommerceContext::prompt);
}

// None covers both a world without the block and a product that grants nothing; callers then skip
// the goods.
std::optional<ProductGrant> product_grant(const world::World& world, std::string_view id) {
    const CommerceContext* c = commerce_context(world);
    return c ? commerce_product_grant(c->settings, id) : std::nullopt;
}

}  // namespace

bool commerce_on(const world::World& world) { return commerce_context(world) != nullptr; }

std::optional<Product> product_by_id(const world::World& world, std::string_view id) {
    if (const CommerceContext* c = commerce_context(world)) {
        for (const Product& product : c->products) {
            if (product.id == id) return product;
        }
    }
    return std::nullopt;
}

std::optional<PendingPrompt> pending_prompt(const world::World& world, ScriptId player) {
    auto held = world::record<PurchasePromptRecord>(world, player, &CommerceContext::prompt);
    if (!held) return std::nullopt;
    PendingPrompt prompt;
    prompt.product = std::move(held->product);
    prompt.name = std::move(held->name);
    prompt.price = held->price;
    // The record stores the class as two flags. `prompt_purchase` sets at most one of them; if
    // both were set, pass would win.
    prompt.kind = held->pass ? ProductClass::pass
                  : held->ad ? ProductClass::ad
                             : ProductClass::plain;
    prompt.nonce = held->nonce;
    return prompt;
}

std::expected<bool, std::string> prompt_purchase(world::World& world, ScriptId player,
                                                 std::string_view id) {
    const auto product = product_by_id(world, id);
    if (!product) return false;
    // Only a pass is refused for being owned; plain products and ads can be offered again and
    // again.
    if (product->kind == ProductClass::pass && owns_product(world, player, id)) return false;
    const auto grant = product_grant(world, id);
    // The room test asks about the item and not the amount, so an accepted prompt doesn't promise
    // that the whole amount will fit. A product without a grant skips the test.
    if (grant && !can_receive_item(world, player, grant->item)) return false;
    const auto kind = prompt_kind(world);
    if (!kind) return false;
    // The initialisers are positional and must follow the member order of `PurchasePromptRecord`.
    // The tick becomes the nonce, which `confirm_purchase` later puts into its receipt.
    const PurchasePromptRecord prompt{product->id,
                                      product->name,
                                      product->price,
                                      product->kind == ProductClass::pass,
                                      static_cast<std::int64_t>(world.tick),
                                      product->kind == ProductClass::ad};
    auto written =
        world::apply_world_op(world, world::op::SetComponent{player, *kind, record_values(prompt)});
    if (!written) return std::unexpected(written.error().to_string());
    return true;
}

void remove_purchase_prompt(world::World& world, ScriptId player) {
    const auto kind = prompt_kind(world);
    if (!kind) return;
    (void)world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
}

void mark_owned(world::World& world, ScriptId player, std::string_view product) {
    // `emplace` reports false when the pass is already in the set, which keeps `Owned` from being
    // emitted again. Indexing creates the player's set on first use.
    if (!commerce_state_mut(world).owned[player].emplace(product).second) return;
    world::emit_event(world, &CommerceContext::owned,
                      CommerceProductOf{player, std::string(product)});
}

PurchaseOutcome complete_purchase(world::World& world, ScriptId player, std::string_view id,
                                  std::string_view receipt) {
    const auto product = product_by_id(world, id);
    if (!product) return PurchaseOutcome::UnknownProduct;
    if (!world::is_player(world, player).first) return PurchaseOutcome::NotAPlayer;
    // Taken after the product and player checks, so a refused purchase does not use up its receipt
    // and can be tried again. It comes before any goods are given, so a repeated receipt stops
    // here with nothing changed.
    if (!commerce_state_mut(world).receipts.emplace(receipt).second) {
        return PurchaseOutcome::AlreadyHeld;
    }
    // A prompt for a different product stays up, since this purchase did not answer it.
    if (const auto pending = pending_prompt(world, player); pending && pending->product == id) {
        remove_purchase_prompt(world, player);
    }
    world::emit_event(world, &CommerceContext::purchased, CommerceProductOf{player, product->id});
    if (const auto grant = product_grant(world, id)) {
        // `given` can be less than the amount, or nothing at all; the event reports it and the
        // outcome is still `Granted`.
        const std::int64_t given = give_item(world, player, grant->item, grant->amount);
        world::emit_event(world, &CommerceContext::granted,
                          CommerceGranted{player, product->id, grant->item, given});
    }
    if (product->kind == ProductClass::pass) mark_owned(world, player, id);
    return PurchaseOutcome::Granted;
}

bool confirm_purchase(world::World& world, ScriptId player, std::string_view product) {
    const auto pending = pending_prompt(world, player);
    if (!pending || pending->product != product) return false;
    // With player 7 and a prompt put up at tick 12 the receipt is "dev:7:12". Any outcome other
    // than `Granted` comes back as false.
    return complete_purchase(world, player, product,
                             fmt::format("dev:{}:{}", player, pending->nonce)) ==
           PurchaseOutcome::Granted;
}

void grant_products(world::World& world, ScriptId player, std::span<const std::string> products) {
    if (!world::is_player(world, player).first) return;
    for (const std::string& id : products) {
        const auto product = product_by_id(world, id);
        // Unknown ids and products that aren't passes are passed over silently, so an account's
        // full list can be handed in.
        if (product && product->kind == ProductClass::pass) mark_owned(world, player, id);
    }
}

}  // namespace morva::blocks
