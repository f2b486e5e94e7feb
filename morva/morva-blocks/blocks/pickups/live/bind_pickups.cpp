// The pickups block's behaviour: `spawn` and `collect` for pickups, `hit` and `respawn` for
// resource nodes, and the `pickups` (before physics) and `nodes` (after) systems.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"
#include "morva/morva-blocks/blocks/pickups/live/resource_nodes.h"
#include "morva/morva-blocks/blocks/pickups/reads/pickups_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

namespace {

// Takes an item name, a count, a position and an optional owner. Arguments are checked in that
// order and the first bad one ends the call, before anything in the world changes. Error texts
// count arguments from 1, so index 2 is "argument 3".
BlockCallResult spawn(world::World& world, std::span<const Value> args) {
    const std::string item = arg_text(args, 0);
    if (!is_plain_id(item)) {
        return std::unexpected(
            fmt::format("\"{}\" is not an item name ([a-z0-9_], 1 to 32 bytes)", item));
    }
    // The 0 passed here is below the lowest count allowed, so falling back on it ends in the error
    // below and not in an empty pickup.
    const std::int64_t count = int_of(item_at(args, 1), 0);
    if (count < 1) return std::unexpected(fmt::format("a pickup holds at least 1, not {}", count));
    const Value* position = item_at(args, 2);
    if (!position || !position->as_vec3()) {
        return std::unexpected(std::string("argument 3: expected a position"));
    }
    // Without a fourth argument that names an entity, the pickup belongs to nobody.
    auto made = spawn_pickup(world, item, count, *position->as_vec3(), entity_of(item_at(args, 3)));
    if (!made) return std::unexpected(made.error());
    return Value::entity(*made);
}

// Errors are for bad arguments. A pickup that can't be taken, say because it is locked to another
// player or there is no room, gives false.
BlockCallResult collect(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto pickup = entity_of(item_at(args, 1));
    if (!pickup) return std::unexpected(std::string("argument 2: expected a pickup"));
    return Value::boolean(collect_pickup(world, *pickup, *player));
}

// Unlike `collect`, a refusal by `hit_node` itself also comes back as an error, and success gives
// the number it returns.
BlockCallResult hit(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto node = entity_of(item_at(args, 1));
    if (!node) return std::unexpected(std::string("argument 2: expected a node"));
    auto left = hit_node(world, *node, *player);
    if (!left) return std::unexpected(left.error());
    return Value::integer(*left);
}

// Takes the node alone: no player is needed to bring one back.
BlockCallResult respawn(world::World& world, std::span<const Value> args) {
    const auto node = entity_of(item_at(args, 0));
    if (!node) return std::unexpected(std::string("argument 1: expected a node"));
    return Value::boolean(respawn_node(world, *node));
}

}  // namespace

void bind_pickups(BlockBinder& b) {
    // The context has to be bound for the systems and functions to work: without it
    // `collect_pickups` returns at once and `spawn_pickup` reports that the block isn't loaded.
    b.context<PickupsContext>(resolve_pickups_context);
    b.view("spawn", spawn);
    b.view("collect", collect);
    b.view("hit", hit);
    b.view("respawn", respawn);
    b.system("pickups", collect_pickups);
    b.system("nodes", update_nodes);
}

}  // namespace morva::blocks
