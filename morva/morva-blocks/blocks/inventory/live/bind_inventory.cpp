// The inventory block's behaviour: its script functions over the player's bar, the systems that
// give joined players a bar, hand their equip presses on and use the equipped item, and the
// client's slot drop.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/inventory/live/equip_clock.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/inventory/live/item_use.h"
#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr const char* no_inventory = "the player has no Inventory yet";

// The player (argument 0) and the player's bar, or the call's error.
std::expected<std::pair<ScriptId, InventoryState>, std::string> player_bar(
    const world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto state = read_inventory(world, *player);
    if (!state) return std::unexpected(std::string(no_inventory));
    return std::pair{*player, std::move(*state)};
}

// Stores the bar and queues `Changed` when it differs from what was read.
void store_if_changed(world::World& world, ScriptId player, const InventoryState& before,
                      const InventoryState& after) {
    if (before == after) return;
    if (write_inventory(world, player, after)) {
        emit_inventory_changed(world, player);
    }
}

std::int64_t int_arg(std::span<const Value> args, std::size_t at) {
    return int_of(item_at(args, at), 0);
}

BlockCallResult give(world::World& world, std::span<const Value> args) {
    const std::string item = arg_text(args, 1);
    if (!is_plain_id(item)) {
        return std::unexpected(
            fmt::format("\"{}\" is not an item name ([a-z0-9_], 1 to 32 bytes)", item));
    }
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto given = give_to_bar(world, *player, item, int_arg(args, 2));
    if (!given) return std::unexpected(std::string(no_inventory));
    return Value::integer(*given);
}

BlockCallResult take(world::World& world, std::span<const Value> args) {
    auto bar = player_bar(world, args);
    if (!bar) return std::unexpected(bar.error());
    InventoryState after = bar->second;
    const bool ok = take_from_slots(after, arg_text(args, 1), int_arg(args, 2));
    store_if_changed(world, bar->first, bar->second, after);
    return Value::boolean(ok);
}

BlockCallResult count(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto state = read_inventory(world, *player);
    const std::string item = arg_text(args, 1);
    std::int64_t total = 0;
    if (state) {
        const std::size_t slots = std::min(state->items.size(), state->counts.size());
        for (std::size_t i = 0; i < slots; ++i) {
            if (state->items[i] == item) total += state->counts[i];
        }
    }
    return Value::integer(total);
}

BlockCallResult equip(world::World& world, std::span<const Value> args) {
    const std::int64_t slot = int_arg(args, 1);
    auto bar = player_bar(world, args);
    if (!bar) return std::unexpected(bar.error());
    const bool ok = slot >= 0 && slot <= static_cast<std::int64_t>(bar->second.items.size());
    if (ok) {
        InventoryState after = bar->second;
        after.equipped = slot;
        store_if_changed(world, bar->first, bar->second, after);
    }
    return Value::boolean(ok);
}

BlockCallResult request(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(request_equip(world, *player, int_arg(args, 1)));
}

BlockCallResult equipped(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::string(equipped_item(world, *player).value_or(std::string()));
}

BlockCallResult clear(world::World& world, std::span<const Value> args) {
    const std::size_t n = bar_slots(world);
    auto bar = player_bar(world, args);
    if (!bar) return std::unexpected(bar.error());
    store_if_changed(world, bar->first, bar->second, empty_bar(n));
    return std::optional<Value>();
}

// Every joined player without a bar gets an empty one, quietly.
void assign_joined(world::World& world) {
    const auto kind = world::kind_of(world, &InventoryContext::inventory);
    if (!kind) return;
    std::optional<InventoryState> fresh;
    for (ScriptId player : inventory_players(world)) {
        if (world::has_component(world, player, *kind)) continue;
        if (!fresh) fresh = empty_bar(bar_slots(world));
        write_inventory(world, player, *fresh);
    }
}

// A player's equip press names a slot counted from 1; the block's `request` gets it counted
// from 0 (0 unequips). A slot byte of 0 names no slot and is dropped.
void equip_requests(world::World& world) {
    for (ScriptId player : inventory_players(world)) {
        const auto input = world::control_input_of(world, player);
        if (!input || input->press.kind != static_cast<std::int32_t>(world::PressKind::Equip)) {
            continue;
        }
        const auto slot = world::press_load<world::press_offset::flag, std::uint8_t>(input->press);
        if (slot == 0) continue;
        const Value args[] = {Value::entity(player), Value::integer(slot - 1)};
        (void)world::call_function(world, &InventoryContext::request, args);
    }
}

}  // namespace

void bind_inventory(BlockBinder& b) {
    b.context<InventoryContext>(resolve_inventory_context);
    b.view("give", give);
    b.view("take", take);
    b.view("count", count);
    b.view("equip", equip);
    b.view("request", request);
    b.view("equipped", equipped);
    b.view("clear", clear);
    b.system("assign_joined", assign_joined);
    b.system("equip_requests", equip_requests);
    b.system("use_items", use_items);
    b.hook(HostHook::ui_reply,
           UiReplyHook{claims_route(UiReplyRoute::Kind::BagDrop),
                       [](world::World& world, ScriptId player, const dravo::net::UiReply& reply) {
                           (void)drop_slot(world, player, classify_ui_reply(reply).number);
                       }});
}

}  // namespace morva::blocks
