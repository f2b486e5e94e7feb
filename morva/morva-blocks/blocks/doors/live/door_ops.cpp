#include "morva/morva-blocks/blocks/doors/live/door_ops.h"

#include <fmt/format.h>

#include <cmath>
#include <expected>
#include <utility>

#include "morva/morva-blocks/blocks/doors/door_records.h"
#include "morva/morva-blocks/blocks/doors/reads/doors_context.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/tweens/tween_part_to.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {

using world::World;

namespace {

// Seconds a door's slide takes.
constexpr float slide_seconds = 0.3f;

std::optional<world::KindIndex> door_kind(const World& world) {
    return world::kind_of(world, &DoorsContext::door);
}

// The list of joined players one `doors` run walks, kept between ticks for its room.
struct DoorsScratch {
    std::vector<ScriptId> players;
};

void emit(World& world, world::EventHandle DoorsContext::*event, const DoorEvent& payload) {
    if (const DoorsContext* c = doors_context(world))
        world::emit_place_event(world, c->*event, record_values(payload));
}

std::optional<DoorRecord> door_record(const World& world, ScriptId door) {
    return world::record<DoorRecord>(world, door, &DoorsContext::door);
}

// Writes one field of the door's `Door`.
template <typename M>
bool write_door_field(World& world, ScriptId door, M DoorRecord::*member, Value value) {
    const auto kind = door_kind(world);
    return kind && world::set_field(world, door, *kind, member, std::move(value));
}

struct DoorArg {
    ScriptId door = 0;
    DoorRecord values;
};

std::expected<DoorArg, std::string> door_arg(const World& world, std::span<const Value> args,
                                             std::size_t position) {
    const auto door = entity_of(item_at(args, position));
    if (!door) return std::unexpected(fmt::format("argument {}: expected a door entity", position));
    auto values = door_record(world, *door);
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
    const auto stored = world::entity_by_id(world, door);
    const world::Part* part = stored ? world.store.get<world::Part>(*stored) : nullptr;
    const auto position = world::position_of(world, door);
    if (!transform || !position || !part) return;
    schema::Vec3 base = *position;
    if (const auto tween = tween_of(world, door); tween && tween->moves())
        base = *tween->to_position;
    const float width = std::fabs(part->size.x);
    const auto offset = turn_by_transform(*transform, {open ? width : -width, 0, 0});
    tween_part_to(world, door, {base.x + offset[0], base.y + offset[1], base.z + offset[2]},
                  slide_seconds);
}

}  // namespace

bool set_door_open(World& world, bool by_player, std::optional<ScriptId> player, ScriptId door,
                   bool open) {
    const auto values = door_record(world, door);
    if (!values || values->open == open) return false;
    if (!write_door_field(world, door, &DoorRecord::open, Value::boolean(open))) return false;
    slide_door(world, door, open);
    emit(world, open ? &DoorsContext::opened : &DoorsContext::closed,
         DoorEvent{by_player ? player : std::nullopt, door});
    return true;
}

bool release_door(World& world, ScriptId door) {
    if (!write_door_field(world, door, &DoorRecord::owner, Value::entity(std::nullopt)))
        return false;
    return write_door_field(world, door, &DoorRecord::locked, Value::boolean(false));
}

void doors_system(World& world) {
    const DoorsContext* c = doors_context(world);
    if (!c) return;
    const DoorsSettings& settings = c->settings;
    std::vector<ScriptId>& players = world.store.resource_or_insert<DoorsScratch>().players;
    world::joined_player_ids_into(world, players);
    for (ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        if (!claim || claim->kind != press_kind::door) continue;
        const auto door =
            world::aimed_entity_with(world, player, static_cast<float>(settings.range), c->door);
        if (!door) continue;
        const DoorEvent payload{player, *door};
        if (!settings.automatic) {
            emit(world, &DoorsContext::requested, payload);
            continue;
        }
        const ValueList* values = world::component_values(world, *door, c->door);
        if (!values) continue;
        if (field_of(*values, &DoorRecord::locked) &&
            field_of(*values, &DoorRecord::owner) != player) {
            emit(world, &DoorsContext::refused, payload);
            continue;
        }
        const bool wanted = !field_of(*values, &DoorRecord::open);
        set_door_open(world, true, player, *door, wanted);
    }
}

void release_owned_doors(World& world, ScriptId player) {
    const auto kind = door_kind(world);
    if (!kind) return;
    for (ScriptId door : world::query_ids(world, std::span(&*kind, 1))) {
        const ValueList* values = world::component_values(world, door, *kind);
        if (values && field_of(*values, &DoorRecord::owner) == player) release_door(world, door);
    }
}

std::optional<std::string> door_press_label(const World& world, ScriptId player) {
    const DoorsContext* c = doors_context(world);
    if (!c) return std::nullopt;
    const auto door =
        world::aimed_entity_with(world, player, static_cast<float>(c->settings.range), c->door);
    if (!door) return std::nullopt;
    const ValueList* values = world::component_values(world, *door, c->door);
    return values && field_of(*values, &DoorRecord::open) ? "Close" : "Open";
}

BlockCallResult doors_buy(World& world, ValueList args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto door = door_arg(world, args, 1);
    if (!door) return std::unexpected(door.error());
    if (door->values.owner) return Value::boolean(false);
    const std::int64_t price = door->values.price;
    if (price < 0) return Value::boolean(false);
    // The currency block takes the coins: it refuses a player without a wallet or with too few.
    const Value spend[] = {Value::entity(*player), Value::integer(price)};
    const BlockCallResult paid = world::call_function(world, &DoorsContext::spend, spend);
    if (!paid || !*paid || !(*paid)->as_bool() || !*(*paid)->as_bool())
        return Value::boolean(false);
    if (!write_door_field(world, door->door, &DoorRecord::owner, Value::entity(*player)))
        return Value::boolean(false);
    world::emit_event(world, &DoorsContext::bought, DoorEvent{*player, door->door});
    return Value::boolean(true);
}

BlockCallResult doors_lock(World& world, ValueList args) {
    const auto door = door_arg(world, args, 0);
    if (!door) return std::unexpected(door.error());
    const bool locked = bool_of(item_at(args, 1));
    return Value::boolean(
        write_door_field(world, door->door, &DoorRecord::locked, Value::boolean(locked)));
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
    return Value::entity(door->values.owner);
}

}  // namespace morva::blocks
