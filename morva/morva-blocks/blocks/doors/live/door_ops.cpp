#include "morva/morva-blocks/blocks/doors/live/door_ops.h"

#include <fmt/format.h>

#include <cmath>
#include <expected>
#include <utility>

#include "morva/morva-blocks/blocks/doors/live/doors_context.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/tweens/tween_part_to.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/aimed.h"

namespace morva::blocks {

using world::World;

namespace {

// The `Door` fields by position.
constexpr std::uint16_t owner_at = 0;
constexpr std::uint16_t locked_at = 1;
constexpr std::uint16_t price_at = 2;
constexpr std::uint16_t open_at = 3;

// Seconds a door's slide takes.
constexpr float slide_seconds = 0.3f;

std::optional<world::KindIndex> door_kind(const World& world) {
    return world::kind_of(world, &DoorsContext::door);
}

void emit(World& world, world::EventHandle DoorsContext::*event, ValueList payload) {
    if (const DoorsContext* c = doors_context(world))
        world::emit_place_event(world, c->*event, std::move(payload));
}

std::optional<ValueList> door_values(const World& world, ScriptId door) {
    const auto kind = door_kind(world);
    if (!kind) return std::nullopt;
    return world::get_component(world, door, *kind);
}

bool write_door_field(World& world, ScriptId door, std::uint16_t field, Value value) {
    const auto kind = door_kind(world);
    if (!kind) return false;
    return world::apply_world_op(world, world::op::SetField{door, *kind, field, std::move(value)})
        .has_value();
}

struct DoorArg {
    ScriptId door = 0;
    ValueList values;
};

std::expected<DoorArg, std::string> door_arg(const World& world, std::span<const Value> args,
                                             std::size_t position) {
    const auto door = entity_of(item_at(args, position));
    if (!door) return std::unexpected(fmt::format("argument {}: expected a door entity", position));
    auto values = door_values(world, *door);
    if (!values) return std::unexpected(fmt::format("entity {} has no Door", *door));
    return DoorArg{*door, std::move(*values)};
}

// Slides the door by its width along its own x axis, from the running tween's target when a
// tween moves it (a reversal mid-slide goes back exactly where it came from).
void slide_door(World& world, ScriptId door, bool open) {
    const auto transform_kind = world::kind_of(world, &DoorsContext::transform);
    const auto part_kind = world::kind_of(world, &DoorsContext::part);
    if (!transform_kind || !part_kind) return;
    const auto transform = world::get_component(world, door, *transform_kind);
    const auto part = world::get_component(world, door, *part_kind);
    const Value* position = transform ? item_at(*transform, 0) : nullptr;
    const Value* size = part ? item_at(*part, 1) : nullptr;
    if (!position || !position->as_vec3() || !size || !size->as_vec3()) return;
    schema::Vec3 base = *position->as_vec3();
    if (const auto tween = tween_of(world, door); tween && tween->moves())
        base = *tween->to_position;
    const float width = std::fabs(size->as_vec3()->x);
    const auto offset = turn_by_transform(*transform, {open ? width : -width, 0, 0});
    tween_part_to(world, door, {base.x + offset[0], base.y + offset[1], base.z + offset[2]},
                  slide_seconds);
}

}  // namespace

DoorsContext resolve_doors_context(world::ContextResolver& r) {
    DoorsContext c;
    c.settings = r.settings(doors_settings_table());
    c.door = r.component("Door");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    c.opened = r.event("Opened");
    c.closed = r.event("Closed");
    c.refused = r.event("Refused");
    c.bought = r.event("Bought");
    c.requested = r.event("Requested");
    c.spend = r.call("currency", "spend");
    return c;
}

bool set_door_open(World& world, bool by_player, std::optional<ScriptId> player, ScriptId door,
                   bool open) {
    const auto values = door_values(world, door);
    if (!values) return false;
    const Value* stored = item_at(*values, open_at);
    if (stored && stored->as_bool()) {
        if (*stored->as_bool() == open) return false;
    } else if (!open) {
        return false;
    }
    if (!write_door_field(world, door, open_at, Value::boolean(open))) return false;
    slide_door(world, door, open);
    emit(world, open ? &DoorsContext::opened : &DoorsContext::closed,
         {Value::entity(by_player ? player : std::nullopt), Value::entity(door)});
    return true;
}

bool release_door(World& world, ScriptId door) {
    if (!write_door_field(world, door, owner_at, Value::entity(std::nullopt))) return false;
    return write_door_field(world, door, locked_at, Value::boolean(false));
}

void doors_system(World& world) {
    const DoorsContext* c = doors_context(world);
    if (!c) return;
    const DoorsSettings& settings = c->settings;
    for (ScriptId player : world::joined_player_ids(world)) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::door) continue;
        const auto door =
            world::aimed_entity_with(world, player, static_cast<float>(settings.range), c->door);
        if (!door) continue;
        const ValueList payload{Value::entity(player), Value::entity(*door)};
        if (!settings.automatic) {
            emit(world, &DoorsContext::requested, payload);
            continue;
        }
        const auto values = door_values(world, *door);
        if (!values) continue;
        if (bool_of(item_at(*values, locked_at)) &&
            entity_of(item_at(*values, owner_at)) != player) {
            emit(world, &DoorsContext::refused, payload);
            continue;
        }
        const Value* open = item_at(*values, open_at);
        const bool wanted = open && open->as_bool() ? !*open->as_bool() : true;
        set_door_open(world, true, player, *door, wanted);
    }
}

void release_owned_doors(World& world, ScriptId player) {
    const auto kind = door_kind(world);
    if (!kind) return;
    for (ScriptId door : world::query_ids(world, std::span(&*kind, 1))) {
        const auto values = door_values(world, door);
        if (values && entity_of(item_at(*values, owner_at)) == player) release_door(world, door);
    }
}

std::optional<std::string> door_press_label(const World& world, ScriptId player) {
    const DoorsContext* c = doors_context(world);
    if (!c) return std::nullopt;
    const auto door =
        world::aimed_entity_with(world, player, static_cast<float>(c->settings.range), c->door);
    if (!door) return std::nullopt;
    const auto values = door_values(world, *door);
    return values && bool_of(item_at(*values, open_at)) ? "Close" : "Open";
}

BlockCallResult doors_buy(World& world, ValueList args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto door = door_arg(world, args, 1);
    if (!door) return std::unexpected(door.error());
    if (entity_of(item_at(door->values, owner_at))) return Value::boolean(false);
    const std::int64_t price = int_of(item_at(door->values, price_at), 0);
    if (price < 0) return Value::boolean(false);
    // The currency block takes the coins: it refuses a player without a wallet or with too few.
    const Value spend[] = {Value::entity(*player), Value::integer(price)};
    const BlockCallResult paid = world::call_function(world, &DoorsContext::spend, spend);
    if (!paid || !*paid || !(*paid)->as_bool() || !*(*paid)->as_bool())
        return Value::boolean(false);
    if (!write_door_field(world, door->door, owner_at, Value::entity(*player)))
        return Value::boolean(false);
    world::emit_event(world, &DoorsContext::bought,
                      {Value::entity(*player), Value::entity(door->door)});
    return Value::boolean(true);
}

BlockCallResult doors_lock(World& world, ValueList args) {
    const auto door = door_arg(world, args, 0);
    if (!door) return std::unexpected(door.error());
    const bool locked = bool_of(item_at(args, 1));
    return Value::boolean(write_door_field(world, door->door, locked_at, Value::boolean(locked)));
}

BlockCallResult doors_release(World& world, ValueList args) {
    const auto door = door_arg(world, args, 0);
    if (!door) return std::unexpected(door.error());
    return Value::boolean(release_door(world, door->door));
}

BlockCallResult doors_set_open(World& world, ValueList args) {
    const auto door = door_arg(world, args, 0);
    if (!door) return std::unexpected(door.error());
    const bool open = bool_of(item_at(args, 1));
    return Value::boolean(set_door_open(world, false, std::nullopt, door->door, open));
}

BlockCallResult doors_owner(World& world, ValueList args) {
    const auto door = door_arg(world, args, 0);
    if (!door) return std::unexpected(door.error());
    return Value::entity(entity_of(item_at(door->values, owner_at)));
}

}  // namespace morva::blocks
