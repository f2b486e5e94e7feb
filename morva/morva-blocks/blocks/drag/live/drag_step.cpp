#include "morva/morva-blocks/blocks/drag/live/drag_step.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "morva/morva-blocks/blocks/drag/drag_records.h"
#include "morva/morva-blocks/blocks/drag/reads/drag_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

using schema::Vec3;
using world::World;

namespace {

constexpr std::uint8_t phase_release = 1;
constexpr std::uint8_t phase_cancel = 2;
constexpr std::size_t actions_per_second = 10;

bool spectating(const World& world, ScriptId player) {
    return world::player_mode(world, player) == world::PlayerMode::Spectating;
}

bool joined(const World& world, ScriptId id) { return world::is_player(world, id).first; }

bool visible_to(const World& world, ScriptId player, ScriptId entity) {
    return world::same_phase(world, world::is_player(world, player).second, entity);
}

Vec3 metres(std::array<std::int32_t, 3> mm) {
    return {static_cast<float>(mm[0]) / 1000, static_cast<float>(mm[1]) / 1000,
            static_cast<float>(mm[2]) / 1000};
}

std::optional<world::KindIndex> lifted_kind(const World& world) {
    return world::kind_of(world, &DragContext::lifted);
}

void set_lifted(World& world, ScriptId entity, ScriptId holder, Vec3 at) {
    const auto kind = lifted_kind(world);
    if (!kind) return;
    const LiftedRecord lifted{holder, at};
    if (const ValueList* now = world::component_values(world, entity, *kind);
        now && read_record<LiftedRecord>(*now) == lifted)
        return;
    (void)world::set_record(world, entity, *kind, lifted);
}

void remove_lifted(World& world, ScriptId entity) {
    const auto kind = lifted_kind(world);
    if (kind && world::has_component(world, entity, *kind))
        (void)world::apply_world_op(world, world::op::RemoveComponent{entity, *kind});
}

template <world::Record R>
void emit(World& world, world::EventHandle DragContext::*event, const R& payload) {
    if (const DragContext* c = drag_context(world))
        world::emit_place_event(world, c->*event, record_values(payload));
}

// The player's gate: a free camera, a view that is no play view, or the `play` setting.
bool may_drag(const World& world, ScriptId player) {
    return !drags_in_play_view(world, player) || drag_in_play(world);
}

bool held_by_another(const World& world, ScriptId player, ScriptId entity,
                     std::span<const ScriptId> joined_ids) {
    return std::any_of(joined_ids.begin(), joined_ids.end(), [&](ScriptId other) {
        if (other == player) return false;
        const auto hold = drag_holding_of(world, other);
        return hold && hold->entity == entity;
    });
}

std::optional<ScriptId> valid_target(const World& world, ScriptId player, ScriptId held,
                                     const world::DragPress& drag) {
    if (!drag.drop_target || *drag.drop_target == held || !joined(world, player))
        return std::nullopt;
    const ScriptId t = *drag.drop_target;
    const auto kind = draggable_kind(world, held);
    if (!kind || !world::entity_exists(world, t) || !visible_to(world, player, t) ||
        !drop_target_accepts(world, t, *kind) || !within_drag_reach(world, player, t))
        return std::nullopt;
    return t;
}

bool try_pick_up(World& world, ScriptId player, const world::DragPress& drag,
                 std::span<const ScriptId> joined_ids) {
    const ScriptId e = drag.dragged;
    if (held_by_another(world, player, e, joined_ids)) return false;
    if (!draggable_kind(world, e)) return false;
    if (!joined(world, player) || !world::entity_exists(world, e)) return false;
    if (!visible_to(world, player, e) || !within_drag_reach(world, player, e)) return false;
    if (!drag_rate_ok(world, player)) return false;
    DragHold hold;
    hold.entity = e;
    hold.written = world.tick;
    set_drag_holding(world, player, hold);
    Vec3 at{};
    if (drag.point)
        at = clamp_lift_point(world, e, *drag.point);
    else if (const auto t = world::transform_of(world, e))
        at = t->position;
    set_lifted(world, e, player, at);
    emit(world, &DragContext::picked_up, DragPicked{player, e, metres(drag.pointer)});
    return true;
}

void follow_input(World& world, ScriptId player, const world::DragPress& drag,
                  std::span<const ScriptId> joined_ids) {
    const ScriptId e = drag.dragged;
    auto hold = drag_holding_of(world, player);
    if (drag.phase == phase_cancel) {
        if (hold && hold->entity == e) cancel_drag(world, player, e);
        return;
    }
    if (hold && hold->entity != e) {
        cancel_drag(world, player, hold->entity);
        hold.reset();
    }
    if (!hold) {
        if (!try_pick_up(world, player, drag, joined_ids)) return;
        hold = drag_holding_of(world, player);
        if (!hold) return;
    }
    const auto target = valid_target(world, player, e, drag);
    const Vec3 point = metres(drag.pointer);
    if (drag.phase == phase_release) {
        set_drag_holding(world, player, std::nullopt);
        if (world::entity_exists(world, e)) remove_lifted(world, e);
        emit(world, &DragContext::dropped, DragOver{player, e, target, point});
        return;
    }
    if (drag.point) {
        hold->point = *drag.point;
        hold->pending = true;
    }
    const bool same = target ? hold->over && hold->target == *target : !hold->over;
    if (!same && drag_rate_ok(world, player)) {
        emit(world, &DragContext::over, DragOver{player, e, target, point});
        hold->over = target.has_value();
        hold->target = target.value_or(0);
    }
    set_drag_holding(world, player, hold);
}

void refresh_lifted(World& world, ScriptId player) {
    auto hold = drag_holding_of(world, player);
    if (!hold || !hold->pending) return;
    const std::uint32_t every = std::max<std::uint32_t>(1, world.tick_hz / 10);
    if (world.tick - hold->written < every) return;
    hold->pending = false;
    hold->written = world.tick;
    set_drag_holding(world, player, hold);
    set_lifted(world, hold->entity, player, clamp_lift_point(world, hold->entity, hold->point));
}

}  // namespace

std::optional<DragHold> drag_holding_of(const World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    const DragHold* hold = entity ? world.store.get<DragHold>(*entity) : nullptr;
    if (!hold) return std::nullopt;
    return *hold;
}

void set_drag_holding(World& world, ScriptId player, std::optional<DragHold> hold) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return;
    if (hold)
        world.store.insert(*entity, *hold);
    else
        world.store.remove<DragHold>(*entity);
}

void cancel_drag(World& world, ScriptId player, ScriptId entity) {
    set_drag_holding(world, player, std::nullopt);
    if (world::entity_exists(world, entity)) remove_lifted(world, entity);
    emit(world, &DragContext::cancelled, DragCancelled{player, entity});
}

bool drag_rate_ok(World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return false;
    const Recent* held = world.store.get<Recent>(*entity);
    Recent recent = held ? *held : Recent{};
    const std::uint32_t now = world.tick;
    while (!recent.ticks.empty() && now - recent.ticks.front() >= world.tick_hz)
        recent.ticks.pop_front();
    const bool ok = recent.ticks.size() < actions_per_second;
    if (ok) recent.ticks.push_back(now);
    world.store.insert(*entity, std::move(recent));
    return ok;
}

Vec3 clamp_lift_point(const World& world, ScriptId entity, std::array<std::int32_t, 3> point) {
    Vec3 p = metres(point);
    const auto t = world::transform_of(world, entity);
    if (!t) return p;
    const Vec3 d{p.x - t->position.x, p.y - t->position.y, p.z - t->position.z};
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (d2 > 4096) {
        const float k = 64 / std::sqrt(d2);
        p = {t->position.x + d.x * k, t->position.y + d.y * k, t->position.z + d.z * k};
    }
    return p;
}

// The room the drag step keeps from tick to tick (a world resource), so that a steady tick
// allocates nothing: the joined players and the holders of `Lifted`. Only the step uses it.
struct DragScratch {
    std::vector<ScriptId> players, lifted;
};

void drag_step(World& world) {
    if (world.mirror) return;
    DragScratch& scratch = world.store.resource_or_insert<DragScratch>();
    const std::vector<ScriptId>& players = scratch.players;
    world::joined_player_ids_into(world, scratch.players);
    for (ScriptId p : players) {
        if (const auto hold = drag_holding_of(world, p)) {
            if (!draggable_kind(world, hold->entity) ||
                !world::entity_exists(world, hold->entity) || spectating(world, p))
                cancel_drag(world, p, hold->entity);
        }
        if (spectating(world, p) || !may_drag(world, p)) continue;
        if (const auto input = world::control_input_of(world, p)) {
            if (const auto drag = world::read_drag(input->press))
                follow_input(world, p, *drag, players);
        }
        refresh_lifted(world, p);
    }
    const auto kind = lifted_kind(world);
    if (!kind) return;
    scratch.lifted.clear();
    for (const auto& holder : world::holders_ascending(world, *kind))
        scratch.lifted.push_back(holder.first);
    for (ScriptId id : scratch.lifted) {
        const ValueList* values = world::component_values(world, id, *kind);
        if (!values) continue;
        const auto holder = field_of(*values, &LiftedRecord::by);
        if (!holder) continue;
        const auto hold = drag_holding_of(world, *holder);
        if (!hold || hold->entity != id) remove_lifted(world, id);
    }
}

BlockCallResult drag_holding_call(World& world, std::span<const Value> args) {
    const auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto hold = drag_holding_of(world, *player);
    return Value::entity(hold ? std::optional<ScriptId>(hold->entity) : std::nullopt);
}

}  // namespace morva::blocks
