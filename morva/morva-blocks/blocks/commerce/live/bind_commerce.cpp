// The commerce block's behaviour: `prompt` and `owns` for scripts, the owned passes a leaving
// player drops, the dev store's completion for the room, the completion of platform receipts
// and the passes a joining account owns, and the honoured receipts a rebuilt
// world keeps.

#include "morva/morva-blocks/blocks/commerce/live/commerce_flows.h"
#include "morva/morva-blocks/blocks/commerce/live/commerce_state.h"
#include "morva/morva-blocks/blocks/commerce/reads/commerce_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"

namespace morva::blocks {

namespace {

BlockCallResult prompt(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto put = prompt_purchase(world, *player, arg_text(args, 1));
    if (!put) return std::unexpected(put.error());
    return Value::boolean(*put);
}

BlockCallResult owns(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(owns_product(world, *player, arg_text(args, 1)));
}

void commerce_player_left(world::World& world, ScriptId player) {
    if (CommerceState* state = world.store.resource_mut<CommerceState>()) {
        state->owned.erase(player);
    }
}

}  // namespace

void bind_commerce(BlockBinder& b) {
    b.context<CommerceContext>(resolve_commerce_context);
    b.view("prompt", prompt);
    b.view("owns", owns);
    b.hook(Hook::player_left, commerce_player_left);
    b.hook(HostHook::carry_over, carry_receipts);
    b.service(CommerceService{.confirm_purchase = confirm_purchase,
                              .grant_products = grant_products,
                              .complete_purchase = complete_purchase});
}

}  // namespace morva::blocks
