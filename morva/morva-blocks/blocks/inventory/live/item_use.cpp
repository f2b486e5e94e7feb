/*
 * Turns the primary press of each joined player into uses of the equipped item. `use_items` first
 * checks the bar where it is stored, then lets `trigger` compare the press with what it remembered
 * on the player's entity. Only when that says yes is the bar copied and handed to `use_item`.
 * There the cooldown stamp and the consumed item are written before the move, the ray and the
 * `Used` event, so whatever reacts to the event sees the bar as the use left it.
 */
#include "morva/morva-blocks/blocks/inventory/live/item_use.h"

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/inventory/live/equip_clock.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

/// The use press of one player as the last visit saw it (kept on the player's entity).
struct ItemUseTrigger {
    // Says whether `last` holds a real use; a tick value alone could not, since 0 is also a valid
    // tick.
    bool has_last = false;
    std::uint32_t last = 0;
    // The press state at the last visit, which is how a new press is told from a button still held
    // down.
    bool held = false;
};

// The equipped item when there is one to use, read where the bar is held (no copy of it).
std::optional<std::string_view> usable_item(const ValueList& bar) {
    const std::int64_t equipped = field_of(bar, &InventoryState::equipped);
    const std::span<const Value> items = field_of(bar, &InventoryState::items);
    if (equipped < 1 || equipped > static_cast<std::int64_t>(items.size())) return std::nullopt;
    const std::string* item = items[static_cast<std::size_t>(equipped - 1)].as_str();
    if (!item || item->empty()) return std::nullopt;
    // The view points into the stored bar and must not be kept past a change to it; `use_item`
    // therefore works with an owned string from `usable_item_of`.
    return std::string_view(*item);
}

// Whether the weapons block owns this press: the held weapon has the item's name.
// The equipped item of a bar read whole.
std::optional<std::string> usable_item_of(const InventoryState& state) {
    if (state.equipped < 1 || state.equipped > static_cast<std::int64_t>(state.items.size()))
        return std::nullopt;
    const std::string& item = state.items[static_cast<std::size_t>(state.equipped - 1)];
    if (item.empty()) return std::nullopt;
    return item;
}

// Asks the block function `weapon_of`. A failed call, an absent answer or one that is not a text
// counts as no weapon, so the item can still be used.
bool weapon_press(world::World& world, ScriptId player, std::string_view item) {
    const Value args[] = {Value::entity(player)};
    const BlockCallResult held = world::call_function(world, &InventoryContext::weapon_of, args);
    if (!held || !*held) return false;
    const std::string* name = (*held)->as_str();
    return name && *name == item;
}

// Takes the context member that names the kind, so one helper serves several components. A kind
// this world does not have counts as not held.
bool holds(const world::World& world, ScriptId player,
           std::optional<world::KindIndex> InventoryContext::*component) {
    const auto kind = world::kind_of(world, component);
    return kind && world::has_component(world, player, *kind);
}

bool use_pressed(const world::World& world, ScriptId player) {
    const auto input = world::control_input_of(world, player);
    if (!input || input->primary == 0) return false;
    if (carrying_of(world, player)) return false;
    return !holds(world, player, &InventoryContext::carried) &&
           !holds(world, player, &InventoryContext::ragdoll);
}

// Updates the trigger; whether this visit is a use.
bool trigger(world::World& world, ecs::Entity entity, bool pressed, std::uint32_t cooldown) {
    const std::uint32_t now = world.tick;
    ItemUseTrigger next;
    bool use = false;
    if (const ItemUseTrigger* last = world.store.get<ItemUseTrigger>(entity)) {
        next = *last;
        // A use needs a fresh press and a finished cooldown. With a cooldown of 30 and a use at
        // tick 100, a press at 129 is blocked (29 < 30) and one at 130 passes. The subtraction is
        // unsigned, so it stays right when the tick counter wraps.
        const bool blocked =
            last->held || !pressed || (last->has_last && now - last->last < cooldown);
        if (!blocked) {
            use = true;
            next.has_last = true;
            next.last = now;
        }
    } else {
        // On the first visit there is nothing to compare with, so a button already down counts as
        // a use. Without a press `has_last` stays false and `last` is ignored.
        use = pressed;
        next.has_last = pressed;
        next.last = now;
    }
    // Recorded even when the use was blocked, so a press inside the cooldown is spent: the button
    // has to come up before it can trigger again.
    next.held = pressed;
    world.store.insert(entity, next);
    return use;
}

// `state` is this function's own copy, and `item` refers to the caller's string instead of a slot,
// so the name survives when `take_from_slots` empties the slot.
void use_item(world::World& world, ScriptId player, InventoryState state, const std::string& item,
              std::uint32_t cooldown, float range) {
    const std::uint32_t now = world.tick;
    state.ready = static_cast<std::uint32_t>(now + cooldown);
    state.used = now;
    const ItemUseInfo info = item_use_info(world::item_info(world, item));
    // Done before the write so that the stamp and the taken item reach the world in one edit.
    if (info.consume) (void)take_from_slots(state, item, 1);
    (void)write_inventory(world, player, state);
    const auto ray = world::player_aim_ray(world, player);
    if (!declared_move_is_empty(info.move)) {
        // A declared move still runs without an aim ray, then along (0, 0, -1); the ray cast and
        // the event below do need the ray.
        world::apply_press_move(world, player, info.move,
                                ray ? ray->direction : schema::Vec3{0, 0, -1}, now);
    }
    if (!ray) return;
    world::BodyFilter filter;
    // Keeps the ray from hitting the user's own body.
    filter.exclude = player;
    std::optional<ScriptId> target;
    // The position reported when nothing is hit: the far end of the ray, `range` along the aim.
    schema::Vec3 at{ray->origin.x + ray->direction.x * range,
                    ray->origin.y + ray->direction.y * range,
                    ray->origin.z + ray->direction.z * range};
    if (const auto hit = world::raycast(world, ray->origin, ray->direction, range, filter)) {
        target = hit->entity;
        at = hit->position;
    }
    world::emit_event(world, &InventoryContext::used, ItemUsed{player, item, target, at});
}

// The joined players the system visits (a world resource, so that a steady tick allocates
// nothing). Only the inventory systems use it, one after the other.
struct InventoryScratch {
    std::vector<ScriptId> players;
};

}  // namespace

std::vector<ScriptId>& inventory_players(world::World& world) {
    std::vector<ScriptId>& players = world.store.resource_or_insert<InventoryScratch>().players;
    world::joined_player_ids_into(world, players);
    return players;
}

void use_items(world::World& world) {
    // A client predicts its own uses (held_use); the mirror's bar follows the server's.
    if (world.mirror) return;
    const InventoryContext* c = inventory_context(world);
    if (!c) return;
    const auto range = static_cast<float>(c->settings.use_range);
    for (ScriptId player : inventory_players(world)) {
        const ValueList* bar = world::component_values(world, player, c->inventory);
        const auto held = bar ? usable_item(*bar) : std::nullopt;
        // Leaving here skips `trigger`, so the remembered press stays as it was on such a visit.
        if (!held || weapon_press(world, player, *held)) continue;
        const std::uint32_t cooldown = cooldown_ticks(world, *held);
        // Passed on even when false, because `trigger` has to see the release that makes the next
        // press count.
        const bool pressed = use_pressed(world, player);
        const auto entity = world::entity_by_id(world, player);
        if (!entity) continue;
        if (!trigger(world, *entity, pressed, cooldown)) continue;
        // The whole bar is copied only now, once a use is certain, so ordinary ticks avoid that
        // cost.
        auto state = read_inventory(world, player);
        const auto item = state ? usable_item_of(*state) : std::nullopt;
        if (!item) continue;
        use_item(world, player, std::move(*state), *item, cooldown, range);
    }
}

}  // namespace morva::blocks
