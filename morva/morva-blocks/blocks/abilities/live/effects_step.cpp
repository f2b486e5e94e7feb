#include "morva/morva-blocks/blocks/abilities/live/effects_step.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "morva/morva-blocks/runtime/contexts/abilities_context.h"
#include "morva/morva-blocks/blocks/abilities/live/pads.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

constexpr std::string_view status_prefix = "status:";

struct TickRecord {
    std::string status;
    double damage = 0;
    double healing = 0;
    std::optional<ScriptId> source;
};

void over_time(world::World& world, ScriptId entity, const StatusDefs& defs, double now) {
    std::vector<StatusEntry> entries = read_statuses(world, entity);
    std::vector<TickRecord> records;
    for (StatusEntry& entry : entries) {
        const StatusDef* def = defs.find(entry.name);
        if (!def || !(def->damage_over_time > 0 || def->heal_over_time > 0)) continue;
        // At most one record per second the status can run, so a broken time cannot loop long.
        for (int guard = 0; guard < 100000 && entry.next_tick <= now + 1e-9 &&
                            entry.next_tick <= entry.ends_at + 1e-9;
             ++guard) {
            records.push_back({entry.name, def->damage_over_time * entry.stacks,
                               def->heal_over_time * entry.stacks, entry.source});
            entry.next_tick += 1.0;
        }
    }
    if (records.empty()) return;
    write_statuses(world, entity, entries);
    for (const TickRecord& record : records) {
        if (is_dead(world, entity)) return;
        if (record.damage > 0) {
            const Value args[] = {Value::entity(entity), Value::number(record.damage),
                                  Value::entity(record.source)};
            (void)world::call_function(world, &AbilitiesContext::damage, args);
        }
        if (record.healing > 0) {
            const Value args[] = {Value::entity(entity), Value::number(record.healing)};
            (void)world::call_function(world, &AbilitiesContext::heal, args);
        }
        world::emit_event(world, &AbilitiesContext::ticked,
                          {Value::entity(entity), Value::string(record.status)});
    }
}

bool has_status_key(std::string_view key) {
    return key.size() >= status_prefix.size() && key.starts_with(status_prefix);
}

// One status movement entry: the speed factor and the stun until the tick, neutral otherwise.
world::MoveEffect status_effect(const std::string& status, float speed, std::uint32_t until,
                                bool stun) {
    world::MoveEffect effect;
    effect.key.reserve(status_prefix.size() + status.size());
    effect.key.append(status_prefix).append(status);
    effect.until = until;
    effect.speed = speed;
    effect.freeze = stun;
    return effect;
}

// The status names of the pads the player lingers on.
std::vector<std::string> pad_statuses(const world::World& world, ScriptId player) {
    std::vector<std::string> names;
    for (const LingerEntry& entry : lingering_of(world, player)) {
        const auto pad = entry.source ? status_pad_of(world, *entry.source) : std::nullopt;
        if (pad) names.push_back(pad->first);
    }
    return names;
}

// Rewrites the player's "status:" movement entries, read and compared in place; written only
// when they change.
void player_movement(world::World& world, ScriptId player, world::KindIndex kind,
                     const StatusDefs& defs, double now) {
    const auto e = world::entity_by_id(world, player);
    if (!e) return;
    const std::vector<std::string> pads = pad_statuses(world, player);
    const double hz = std::max<double>(world.tick_hz, 1);
    std::vector<world::MoveEffect> added;
    for (const StatusEntry& entry : read_statuses(world, player)) {
        if (!(entry.ends_at > now)) continue;
        const StatusDef* def = defs.find(entry.name);
        if (!def) continue;
        const bool moves = std::fabs(def->speed - 1) >= 1e-9;
        const bool on_pad = std::find(pads.begin(), pads.end(), entry.name) != pads.end();
        double factor = 1;
        if (moves && !on_pad) {
            factor = std::clamp(std::pow(def->speed, entry.stacks), 0.0, 4.0);
        } else if (!def->stun) {
            continue;
        }
        const double until = std::clamp(std::ceil(hz * entry.ends_at - 1e-6), 1.0, 4294967295.0);
        added.push_back(status_effect(entry.name, static_cast<float>(factor),
                                      static_cast<std::uint32_t>(until), def->stun));
    }
    const world::MoveEffects* held = world.store.get<world::MoveEffects>(*e);
    const std::vector<world::MoveEffect> none;
    const std::vector<world::MoveEffect>& current = held ? held->effects : none;
    world::MoveEffects next;
    for (const world::MoveEffect& effect : current) {
        if (!has_status_key(effect.key)) next.effects.push_back(effect);
    }
    next.effects.insert(next.effects.end(), std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
    if (world::move_effects_equal(next.effects, current)) return;
    if (next.effects.empty()) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{player, kind});
        return;
    }
    (void)world::apply_world_op(
        world, world::op::SetComponent{player, kind, world::move_effects_values(next)});
}

// Sets `SpeedScale` and reads it back.
double scale_to(world::World& world, ScriptId entity, double scale) {
    set_speed_scale(world, entity, scale);
    return speed_scale_of(world, entity);
}

void scaled_speed(world::World& world, ScriptId entity, const StatusDefs& defs) {
    const auto e = world::entity_by_id(world, entity);
    if (!e) return;
    const double speed = status_multipliers(world, entity, defs).speed;
    const bool neutral = std::fabs(speed - 1) < 1e-9;
    if (const SpeedShare* share = world.store.get<SpeedShare>(*e)) {
        const double current = speed_scale_of(world, entity);
        const double own = std::fabs(current - share->applied) < 1e-4 ? share->base : current;
        if (neutral) {
            (void)set_speed_scale(world, entity, own);
            if (const auto again = world::entity_by_id(world, entity))
                world.store.remove<SpeedShare>(*again);
            return;
        }
        const double target = std::clamp(own * speed, 0.25, 4.0);
        if (std::fabs(share->applied - target) > 1e-4 || std::fabs(share->base - own) > 1e-4) {
            const double applied = scale_to(world, entity, target);
            if (const auto again = world::entity_by_id(world, entity))
                world.store.insert(*again, SpeedShare{own, applied});
        }
        return;
    }
    if (neutral) return;
    const double current = speed_scale_of(world, entity);
    const double applied = scale_to(world, entity, std::clamp(current * speed, 0.25, 4.0));
    if (const auto again = world::entity_by_id(world, entity))
        world.store.insert(*again, SpeedShare{current, applied});
}

}  // namespace

void ability_effects_step(world::World& world) {
    const double now = world::scene::world_time(world);
    const StatusDefs& defs = world_status_defs(world);
    const auto status = world::kind_of(world, &HealthContext::status);
    std::vector<ScriptId> holders;
    if (status) holders = world::query_ids(world, std::span(&*status, 1));
    for (ScriptId id : holders) over_time(world, id, defs, now);
    expire_statuses(world);

    std::vector<ScriptId> list = holders;
    std::set<ScriptId> seen(list.begin(), list.end());
    const auto moves = world::kind_of(world, &AbilitiesContext::move_effects);
    if (moves) {
        for (ScriptId id : world::query_ids(world, std::span(&*moves, 1))) {
            if (seen.contains(id)) continue;
            const auto e = world::entity_by_id(world, id);
            const world::MoveEffects* held = e ? world.store.get<world::MoveEffects>(*e) : nullptr;
            if (!held) continue;
            if (std::any_of(held->effects.begin(), held->effects.end(),
                            [](const world::MoveEffect& m) { return has_status_key(m.key); })) {
                list.push_back(id);
                seen.insert(id);
            }
        }
    }
    world.store.for_each<SpeedShare>([&](ecs::Entity e, const SpeedShare&) {
        const auto id = world::id_of_entity(world, e);
        if (id && seen.insert(*id).second) list.push_back(*id);
    });
    const std::vector<ScriptId> joined = world::joined_player_ids(world);
    for (ScriptId id : list) {
        if (!world::entity_exists(world, id)) continue;
        if (std::binary_search(joined.begin(), joined.end(), id)) {
            if (moves) player_movement(world, id, *moves, defs, now);
        } else {
            scaled_speed(world, id, defs);
        }
    }
}

}  // namespace morva::blocks
