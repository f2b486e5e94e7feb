// The shop block's behaviour: `buy`, the purchase a script makes for a player at a stall, and
// the `shop` system, which runs `shop_press` for every player whose routed interact press the
// shop entry claimed.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/shop/live/shop_purchase.h"
#include "morva/morva-blocks/blocks/shop/reads/shop_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

BlockCallResult buy(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto shop = entity_of(item_at(args, 1));
    if (!shop) return std::unexpected(std::string("argument 1: expected a shop entity"));
    const ShopContext* c = shop_context(world);
    if (!c || !world::has_component(world, *shop, c->shop)) {
        return std::unexpected(fmt::format("entity {} has no Shop", *shop));
    }
    return Value::boolean(shop_buy(world, *player, *shop));
}

// The room the press sweep keeps from tick to tick (a world resource), so that a steady tick
// allocates nothing.
struct ShopScratch {
    std::vector<ScriptId> players;
};

void shop_system(world::World& world) {
    if (!shop_context(world)) return;
    std::vector<ScriptId>& players = world.store.resource_or_insert<ShopScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        if (claim && claim->kind == press_kind::shop) shop_press(world, player);
    }
}

}  // namespace

void bind_shop(BlockBinder& b) {
    b.context<ShopContext>(resolve_shop_context);
    b.view("buy", buy);
    b.system("shop", shop_system);
}

}  // namespace morva::blocks
