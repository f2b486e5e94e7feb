/*
 * Carries out what statuses do to entities as time passes: damage and healing over time, expiry,
 * and changes of speed or stun. `ability_effects_step` deals the due steps first, then expires
 * statuses, then brings movement into line with what is left. Joined players get "status:" entries
 * among their movement effects, while other entities have their `SpeedScale` multiplied, with a
 * `SpeedShare` remembering the value to restore. Entities still marked by an earlier step are
 * visited too, so the marks go once the status has.
 */
#include "morva/morva-blocks/blocks/abilities/live/effects_step.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/live/pads.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

// Marks the movement entries this step owns. Entries with other keys are carried over untouched,
// so another writer must not use this prefix.
constexpr std::string_view status_prefix = "status:";

// One step of damage or healing, copied out of its entry so that it can be dealt after the
// statuses are written back.
struct TickRecord {
    std::string status;
    double damage = 0;
    double healing = 0;
    std::optional<ScriptId> source;
};

// The room the step needs, kept so that a steady tick allocates nothing: the entities it looks
// at, the joined players, and one player's status movement entries.
struct EffectsScratch {
    std::vector<ScriptId> entities, joined;
    std::vector<world::MoveEffect> added;
    world::MoveEffects next;
};

// Whether a status of the entity with damage or healing over time has a step due, read in
// place.
bool over_time_due(const ValueList& status, const StatusDefs& defs, double now) {
    // Reads the component's lists directly, so the full `read_statuses` is paid for only when
    // something is due.
    const auto ids = field_of(status, &StatusRecord::ids);
    const auto next = field_of(status, &StatusRecord::next_tick);
    const auto ends = field_of(status, &StatusRecord::ends_at);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string* name = ids[i].as_str();
        const StatusDef* def = name ? defs.find(*name) : nullptr;
        if (!def || !(def->damage_over_time > 0 || def->heal_over_time > 0)) continue;
        const double* at = i < next.size() ? next[i].as_float() : nullptr;
        const double* end = i < ends.size() ? ends[i].as_float() : nullptr;
        const double next_tick = at ? *at : 0, ends_at = end ? *end : 0;
        // The same test as the loop in `over_time`, and the two must agree. The small margin lets
        // a step due at exactly `now` or at the end time count despite rounding.
        if (next_tick <= now + 1e-9 && next_tick <= ends_at + 1e-9) return true;
    }
    return false;
}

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
            // Stacks multiply the amount: 3 damage a second with 2 stacks gives 6 per step.
            records.push_back({entry.name, def->damage_over_time * entry.stacks,
                               def->heal_over_time * entry.stacks, entry.source});
            // Moves on by a whole second instead of to `now`, so a late tick catches up without
            // drift. With `next_tick` 5, an end at 6 and `now` 7.2, steps are dealt for 5 and 6,
            // and 7 is past the end.
            entry.next_tick += 1.0;
        }
    }
    if (records.empty()) return;
    // Written before the damage and heal calls, so the steps count as taken whatever those calls
    // do. Writing afterwards would put this older list back over their changes.
    write_statuses(world, entity, entries);
    for (const TickRecord& record : records) {
        // Tested before each record, so once one step kills the entity the remaining ones neither
        // hurt, heal nor emit `ticked`.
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
        world::emit_event(world, &AbilitiesContext::ticked, StatusOf{entity, record.status});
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

// Rewrites the player's "status:" movement entries, read and compared in place; written only
// when they change.
void player_movement(world::World& world, ScriptId player, world::KindIndex kind,
                     const StatusDefs& defs, double now, EffectsScratch& scratch) {
    const auto e = world::entity_by_id(world, player);
    if (!e) return;
    const double hz = std::max<double>(world.tick_hz, 1);
    std::vector<world::MoveEffect>& added = scratch.added;
    added.clear();
    for (const StatusEntry& entry : read_statuses(world, player)) {
        // Phrased as a negation so that a NaN end time is skipped as well.
        if (!(entry.ends_at > now)) continue;
        const StatusDef* def = defs.find(entry.name);
        if (!def) continue;
        const bool moves = std::fabs(def->speed - 1) >= 1e-9;
        // On such a pad the status's speed factor is left out here. The entry is then kept only if
        // the status also stuns, with a neutral factor of 1.
        const bool on_pad = moves && lingers_on_status_pad(world, player, entry.name);
        double factor = 1;
        if (moves && !on_pad) {
            // The factor compounds per stack: 0.5 with 2 stacks gives 0.25, and 1.5 with 4 stacks
            // gives about 5.06, held to 4.
            factor = std::clamp(std::pow(def->speed, entry.stacks), 0.0, 4.0);
        } else if (!def->stun) {
            continue;
        }
        // Turns the end time into a tick number, rounded up so the effect does not stop early: at
        // 30 ticks a second an end at 2.01 gives 61. The small subtraction stops a product just
        // above 60 from becoming 61, and the clamp keeps the cast to 32 bits in range.
        const double until = std::clamp(std::ceil(hz * entry.ends_at - 1e-6), 1.0, 4294967295.0);
        added.push_back(status_effect(entry.name, static_cast<float>(factor),
                                      static_cast<std::uint32_t>(until), def->stun));
    }
    const world::MoveEffects* held = world.store.get<world::MoveEffects>(*e);
    static const std::vector<world::MoveEffect> none;
    const std::vector<world::MoveEffect>& current = held ? held->effects : none;
    world::MoveEffects& next = scratch.next;
    next.effects.clear();
    for (const world::MoveEffect& effect : current) {
        if (!has_status_key(effect.key)) next.effects.push_back(effect);
    }
    next.effects.insert(next.effects.end(), std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
    // On a steady tick the rebuilt list equals the held one, and no component operation is made.
    if (world::move_effects_equal(next.effects, current)) return;
    // With neither status entries nor foreign ones left, the component is removed instead of being
    // kept empty.
    if (next.effects.empty()) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{player, kind});
        return;
    }
    (void)world::apply_world_op(
        world, world::op::SetComponent{player, kind, world::move_effects_values(next)});
}

// Sets `SpeedScale` and reads it back.
double scale_to(world::World& world, ScriptId entity, double scale) {
    // The value read back can differ from the one asked for. `scaled_speed` later compares the
    // live scale with it to tell whether something else has changed the scale.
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
        // If the live scale still matches what this step applied, the remembered base holds;
        // otherwise something else set it, and that value becomes the new base. With base 1 and a
        // 0.5 status the scale is 0.5; if a script then sets 2, the base becomes 2 and the target
        // 1.
        const double own = std::fabs(current - share->applied) < 1e-4 ? share->base : current;
        if (neutral) {
            (void)set_speed_scale(world, entity, own);
            // The entity is looked up again after the write, and `share` is not used past this
            // point, so neither has to survive what the write did to the store.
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
    // An entity with no share and no speed status keeps its `SpeedScale` as it is.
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
    EffectsScratch& scratch = world.store.resource_or_insert<EffectsScratch>();
    std::vector<ScriptId>& list = scratch.entities;
    list.clear();
    if (const auto status = world::kind_of(world, &HealthContext::status)) {
        // The ids are copied out first because `over_time` writes statuses and calls other
        // functions, which could change the holders during the walk.
        for (const world::HolderEntry& holder : world::holders_ascending(world, *status)) {
            if (world::component_values(world, holder.first, *status)) list.push_back(holder.first);
        }
        for (ScriptId id : list) {
            // Fetched again for each id, since the steps dealt to an earlier entity may have
            // removed this one's statuses.
            const ValueList* values = world::component_values(world, id, *status);
            if (values && over_time_due(*values, defs, now)) over_time(world, id, defs, now);
        }
    }
    // Comes after the steps over time, so that a step due exactly at the end time is dealt before
    // its status goes, and before movement, so that an ended status no longer counts there.
    expire_statuses(world);

    const auto moves = world::kind_of(world, &AbilitiesContext::move_effects);
    if (moves) {
        world.store.for_each<world::MoveEffects>(
            [&](ecs::Entity e, const world::MoveEffects& held) {
                // Players whose statuses have just ended may be missing from the list above. Their
                // leftover "status:" entries bring them in, so that `player_movement` can drop
                // those.
                if (std::none_of(held.effects.begin(), held.effects.end(),
                                 [](const world::MoveEffect& m) { return has_status_key(m.key); }))
                    return;
                if (const auto id = world::id_of_entity(world, e)) list.push_back(*id);
            });
    }
    // Does the same for scaled entities: a share without a status must still be visited to restore
    // the base speed.
    world.store.for_each<SpeedShare>([&](ecs::Entity e, const SpeedShare&) {
        if (const auto id = world::id_of_entity(world, e)) list.push_back(*id);
    });
    std::sort(list.begin(), list.end());
    // An entity can be listed up to three times, as a status holder, for its movement entries and
    // for its share. `std::unique` drops only neighbours, hence the sort before it.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    world::joined_player_ids_into(world, scratch.joined);
    for (ScriptId id : list) {
        // The damage dealt above may have removed an entity whose id is still listed.
        if (!world::entity_exists(world, id)) continue;
        // The binary search relies on the joined ids being in ascending order.
        if (std::binary_search(scratch.joined.begin(), scratch.joined.end(), id)) {
            if (moves) player_movement(world, id, *moves, defs, now, scratch);
        } else {
            scaled_speed(world, id, defs);
        }
    }
}

}  // namespace morva::blocks
