/*
 * Takes shots and melee swings, and gives each joined player and armed character a weapon turn per
 * tick. weapons_step collects the subjects, and a turn arms from the equipped item, ends or starts
 * a reload, fires, and then sweeps a running swing. Script calls come in through fire_weapon and
 * share fire_with with the turn. The weapon, its ammo and the reloading flag live in the armed
 * component; the last shot, bloom, reload end and swing live in Timing, which is copied out,
 * changed and written back as a whole. The subjects of a step share one TargetPool, built when
 * first needed.
 */
#include "morva/morva-blocks/blocks/weapons/live/firing.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/physics_play/live/hold.h"
#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"
#include "morva/morva-blocks/blocks/weapons/live/projectiles.h"
#include "morva/morva-blocks/blocks/weapons/live/rewind_history.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks::weapons {

namespace {

using schema::Vec3;

constexpr float degrees = 0.017453292f;
// These values go into the shot record, so whoever reads the record relies on the same numbers.
constexpr std::uint16_t hitscan_kind = 0, melee_kind = 1, projectile_kind = 2;

// Forward is minus z: pitch 0 and yaw 0 give (0, 0, -1).
Vec3 view_direction(float pitch, float yaw) {
    return rotation::rotate_vector(rotation::rotation_from_euler(pitch, yaw, 0), {0, 0, -1});
}

void write_shot(world::World& world, ScriptId entity, std::int64_t seq, Vec3 origin, Vec3 dir,
                Vec3 hit, std::uint16_t kind) {
    (void)world::set_record(world, entity, &WeaponsContext::shot,
                            ShotRecord{seq, origin, dir, hit, kind});
}

bool stunned(const world::World& world, ScriptId entity) {
    return status_multipliers(world, entity).stunned;
}

// The hitscan pellets of one shot; gives where the first pellet stopped.
Vec3 hitscan_pellets(world::World& world, ScriptId entity, const WeaponDef& def, Vec3 origin,
                     Vec3 aim, std::vector<TargetSample> targets, double spread,
                     std::uint64_t seed) {
    // A definition with 0 pellets still fires one.
    const std::int64_t pellets = std::max<std::int64_t>(def.pellets, 1);
    const float range = static_cast<float>(def.range);
    HitSum sum;
    Vec3 first_end = point_along(origin, aim, range);
    for (std::int64_t i = 0; i < pellets; ++i) {
        const Vec3 dir = pellet_direction(aim, spread, seed, static_cast<std::uint32_t>(i));
        // The distance to the wall caps the hitbox search on the next line, so a target behind the
        // wall is not hit.
        const auto [part, wall] = wall_hit(world, entity, origin, dir, range);
        const auto hit = nearest_hitbox(origin, dir, wall, targets, 0);
        Vec3 end;
        if (!hit) {
            end = point_along(origin, dir, wall);
            if (part) emit_hit_part(world, entity, *part, def.name, end);
        } else {
            end = point_along(origin, dir, hit->distance);
            // Falloff and headshot multiply: 20 damage at a falloff factor of 0.75 with a headshot
            // factor of 2 deals 30.
            const double damage = def.damage * falloff_factor(def, hit->distance) *
                                  (hit->headshot ? def.headshot : 1.0);
            const HitRecord record =
                apply_weapon_hit(world, entity, hit->target, def.name, damage, hit->headshot, end);
            // A killed target leaves this shot's own list, so the remaining pellets fly on to
            // whatever stands behind it.
            if (record.outcome == HitOutcome::kill) {
                std::erase_if(targets, [&](const TargetSample& t) { return t.id == hit->target; });
            }
            sum.add(record);
        }
        if (i == 0) first_end = end;
    }
    // The pellets share one confirm, so the shooter gets a single answer per shot; a shot that
    // struck no living target writes none.
    if (sum.sum) write_hit_confirm(world, entity, *sum.sum);
    return first_end;
}

// One tick of a running melee swing.
// The step's target pool, read at its first use.
const TargetPool& pool_of(const world::World& world, std::optional<TargetPool>& pool) {
    // A step in which nobody shoots or swings never pays for building the pool.
    if (!pool) pool = target_pool(world);
    return *pool;
}

// Moves a swing on by one tick. A single ray per tick turns through the weapon's arc, and
// swing.hits remembers what was struck, so one swing hits a target or reports a part at most once.
void swing_step(world::World& world, ScriptId entity, const WeaponDef& def,
                std::optional<TargetPool>& pool) {
    Timing timing = read_timing(world, entity);
    if (!timing.current_swing) return;
    Swing swing = std::move(*timing.current_swing);
    // The swing is taken out of the timing first, so the early return below ends it just by
    // writing the timing back.
    timing.current_swing.reset();
    const std::uint32_t n = seconds_to_ticks(world, def.swing);
    const std::uint32_t k = world.tick - swing.start;
    // Death, a stun or the last tick ends the swing. The test k >= n also catches n = 0 before the
    // division by n further down.
    if (dead_state(world, entity) || stunned(world, entity) || k >= n) {
        write_timing(world, entity, std::move(timing));
        return;
    }
    const Vec3 origin = world::position_of(world, entity).value_or(Vec3{});
    std::vector<TargetSample> targets = rewound_targets(world, pool_of(world, pool), entity);
    // Targets this swing has struck are taken out rather than skipped after the hit, so the ray
    // can reach another one behind them.
    std::erase_if(targets, [&](const TargetSample& t) {
        return std::find(swing.hits.begin(), swing.hits.end(), t.id) != swing.hits.end();
    });
    // The ray points at the middle of each tick's slice, from plus to minus half the arc. With n =
    // 4 the shares are 0.375, 0.125, -0.125 and -0.375, so an arc of 90 degrees is sampled at
    // 33.75, 11.25, -11.25 and -33.75 degrees from the yaw.
    const float share = 0.5f - (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
    const Vec3 dir =
        view_direction(swing.pitch, swing.yaw + share * static_cast<float>(def.arc) * degrees);
    const float range = static_cast<float>(def.range);
    const auto [part, wall] = wall_hit(world, entity, origin, dir, range);
    // The margin of 0.3 widens the boxes, so that one thin ray per tick does not slip past a
    // target between two angles.
    const auto hit = nearest_hitbox(origin, dir, wall, targets, 0.3f);
    if (!hit) {
        if (part && std::find(swing.hits.begin(), swing.hits.end(), *part) == swing.hits.end()) {
            swing.hits.push_back(*part);
            emit_hit_part(world, entity, *part, def.name, point_along(origin, dir, wall));
        }
    } else {
        swing.hits.push_back(hit->target);
        const double damage = def.damage * (hit->headshot ? def.headshot : 1.0);
        const HitRecord record =
            apply_weapon_hit(world, entity, hit->target, def.name, damage, hit->headshot,
                             point_along(origin, dir, hit->distance));
        if (record.outcome != HitOutcome::not_applied) write_hit_confirm(world, entity, record);
    }
    // The hit may have changed the entity's timing (a script, a death): keep what it holds.
    timing = read_timing(world, entity);
    // The last sweep clears the swing itself: with n = 4 that is k = 3. On earlier ticks the
    // updated hit list goes back with the swing.
    if (k + 1 < n) {
        timing.current_swing.emplace(std::move(swing));
    } else {
        timing.current_swing.reset();
    }
    write_timing(world, entity, std::move(timing));
}

// Arming from the equipped inventory item.
void arm_from_item(world::World& world, ScriptId player) {
    const Value args[] = {Value::entity(player)};
    const auto answer = world::call_function(world, &WeaponsContext::equipped, args);
    // No answer, or one that is not text, leaves the player's weapon as it is.
    if (!answer || !*answer || !(*answer)->as_str()) return;
    const std::string item = *(*answer)->as_str();
    Timing timing = read_timing(world, player);
    // Only a change of item does anything, so a weapon given by a script stays until the player
    // equips something else.
    if (timing.last_item == item) return;
    timing.last_item = item;
    if (const auto armed = armed_of(world, player)) {
        // The weapon being put away leaves its count behind, and the old entry goes first so that
        // each weapon has one. A rifle put away with 7 rounds comes back with 7, not with a full
        // magazine.
        std::erase_if(timing.kept_magazines,
                      [&](const auto& kept) { return kept.first == armed->weapon; });
        timing.kept_magazines.emplace_back(armed->weapon, armed->ammo);
        // Disarming comes before the lookup below, so an item that is no weapon leaves the player
        // with empty hands.
        if (const auto kind = world::kind_of(world, &WeaponsContext::armed)) {
            (void)world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
        }
    }
    // A reload or swing belongs to the weapon that was put away and must not run on with the next
    // one.
    timing.reload_end.reset();
    timing.current_swing.reset();
    if (const auto def = weapon_by_name(world, item)) {
        std::int64_t ammo = def->ammo;
        for (const auto& [name, shots] : timing.kept_magazines) {
            if (name == item) ammo = shots;
        }
        (void)set_armed(world, player, {def->name, ammo, false});
    }
    write_timing(world, player, std::move(timing));
}

// Gates for the held primary button only; a shot that a script asks for does not pass through
// here.
bool may_fire_by_hand(world::World& world, ScriptId entity, bool player) {
    const auto input = world::control_input_of(world, entity);
    if (!input || !input->primary) return false;
    if (carrying_of(world, entity) || carried_by(world, entity)) return false;
    // A tick whose interact press grabs or drops is that press's alone: the weapons run before
    // the hold, so the grab has not started yet when this is asked.
    if (player) {
        const auto claim = world::current_interaction(world, entity);
        if (claim && claim->kind == press_kind::carry) return false;
    }
    if (hands_of(world, entity).threw) return false;
    const auto ragdoll = world::kind_of(world, &WeaponsContext::ragdoll);
    // Without a ragdoll kind in the world no entity can hold one, so the check passes.
    return !ragdoll || !world::has_component(world, entity, *ragdoll);
}

// The room the weapons step keeps from tick to tick (a world resource), so that a steady tick
// allocates nothing: the joined players and the subjects. Only the step uses it.
struct WeaponsScratch {
    std::vector<ScriptId> joined, subjects;
};

// Subjects of the system into `ids`: joined players, then armed characters, ascending each.
void subjects(const world::World& world, std::span<const ScriptId> joined,
              std::vector<ScriptId>& ids) {
    // assign reuses the capacity of the last tick, which is what keeps a steady tick free of
    // allocations.
    ids.assign(joined.begin(), joined.end());
    const auto armed = world::kind_of(world, &WeaponsContext::armed);
    if (!armed) return;
    for (const auto& holder : world::holders_ascending(world, *armed)) {
        const ScriptId id = holder.first;
        if (!world::component_values(world, id, *armed)) continue;
        // An armed player is in the list already and would otherwise get two turns in a tick. The
        // binary search needs the joined ids in ascending order.
        if (std::binary_search(joined.begin(), joined.end(), id)) continue;
        const auto e = world::entity_by_id(world, id);
        if (e && world.store.has<world::PlayerBody>(*e)) ids.push_back(id);
    }
}

bool fire_with(world::World& world, ScriptId entity, std::optional<TargetPool>& pool,
               const WeaponDef* known = nullptr);

// The order of the turn matters. Arming comes first, so the checks see the new weapon; a due
// reload ends before the trigger is read, so the full magazine can fire on the same tick; the
// swing comes last, so a swing begun now gets its first sweep at once.
void subject_turn(world::World& world, ScriptId id, bool player, bool as_items, bool auto_reload,
                  std::optional<TargetPool>& pool) {
    if (player && as_items) arm_from_item(world, id);
    auto armed = armed_of(world, id);
    if (!armed) return;
    const auto def = weapon_by_name(world, armed->weapon);
    if (!def) return;
    Timing timing = read_timing(world, id);
    if (timing.reload_end && world.tick >= *timing.reload_end) {
        timing.reload_end.reset();
        // The timing is copied here, not moved, because a reload started further down still needs
        // it.
        write_timing(world, id, timing);
        // The local copy is renewed along with the stored one, so the checks below see the full
        // magazine and no running reload.
        armed = ArmedState{def->name, def->ammo, false};
        (void)set_armed(world, id, *armed);
        world::emit_event(world, &WeaponsContext::reloaded, WeaponUse{id, def->name});
    }
    if (armed->reloading) return;
    if (def->ammo > 0) {
        // Characters that are not joined players reload an empty magazine whatever the setting
        // says; for players auto_reload decides.
        if ((auto_reload || !player) && armed->ammo <= 0) {
            start_reload(world, id, *def, std::move(timing), 0);
            return;
        }
        if (armed->ammo < def->ammo && world::action_held(world, id, "reload")) {
            start_reload(world, id, *def, std::move(timing), armed->ammo);
            return;
        }
    }
    // Passing the definition spares fire_with a second lookup by name.
    if (may_fire_by_hand(world, id, player)) (void)fire_with(world, id, pool, &*def);
    if (def->kind == WeaponKind::melee) swing_step(world, id, *def, pool);
}

// `known`: the definition the caller read for the armed weapon this step, if any.
bool fire_with(world::World& world, ScriptId entity, std::optional<TargetPool>& pool,
               const WeaponDef* known) {
    // All the gates come before the first write, so a refused shot costs no ammo, changes no
    // timing and emits no event.
    const auto armed = armed_of(world, entity);
    if (!armed) return false;
    // The known definition counts only while its name is still the armed weapon's; otherwise the
    // armed name is looked up.
    const auto def = known && known->name == armed->weapon ? std::optional<WeaponDef>(*known)
                                                           : weapon_by_name(world, armed->weapon);
    if (!def) return false;
    Timing timing = read_timing(world, entity);
    const std::uint32_t now = world.tick;
    // A rate of 5 gives 0.2 seconds between shots. The floor of 0.1 keeps a rate of 0 from
    // dividing by zero and caps the wait at 10 seconds.
    const std::uint32_t interval = seconds_to_ticks(world, 1.0 / std::max(def->rate, 0.1));
    if (armed->reloading) return false;
    if (timing.last_shot && now - *timing.last_shot < interval) return false;
    // A definition with ammo 0 has no magazine, so its stored count is ignored here and kept at 0
    // below.
    if (def->ammo != 0 && armed->ammo <= 0) return false;
    if (world::in_owned_place(world, entity) || dead_state(world, entity) ||
        stunned(world, entity)) {
        return false;
    }
    const std::int64_t ammo = def->ammo != 0 ? armed->ammo - 1 : 0;
    (void)set_armed(world, entity, {def->name, ammo, false});
    double carried = 0;
    if (timing.last_shot) {
        const double hz = world.tick_hz == 0 ? 1.0 : static_cast<double>(world.tick_hz);
        // Bloom fades in a straight line to nothing over 0.3 seconds. A bloom of 2 left by a shot
        // 0.15 seconds ago still carries 1 into this one.
        const double factor = 1 - (static_cast<double>(now - *timing.last_shot) / hz) / 0.3;
        carried = std::max(factor * timing.current_bloom, 0.0);
    }
    // The shot's own bloom is stored for the next shot; this shot spreads by the carried part
    // alone, so a first shot has just the weapon's base spread.
    timing.current_bloom = def->bloom + carried;
    timing.last_shot = now;
    world::emit_event(world, &WeaponsContext::fired, WeaponUse{entity, def->name});
    const auto input = world::control_input_of(world, entity);
    const float yaw = input ? input->yaw : 0, pitch = input ? input->pitch : 0;
    const bool touch = input && input->flag != 0;
    const auto shot_kind = world::kind_of(world, &WeaponsContext::shot);
    const ValueList* last_shot =
        shot_kind ? world::component_values(world, entity, *shot_kind) : nullptr;
    // Counts on from the entity's last shot record, starting at 1, so two shots with equal values
    // can still be told apart. The number also enters the seed below.
    const std::int64_t seq = (last_shot ? field_of(*last_shot, &ShotRecord::seq) : 0) + 1;
    if (def->kind == WeaponKind::melee) {
        world::emit_event(world, &WeaponsContext::swung, WeaponUse{entity, def->name});
        // The view angles are frozen when the swing starts, so turning during the swing does not
        // steer its arc. Nothing is hit here: swing_step does that on the ticks that follow from
        // the stored swing.
        timing.current_swing = Swing{{}, now, yaw, pitch};
        write_timing(world, entity, std::move(timing));
        const Vec3 origin = world::position_of(world, entity).value_or(Vec3{});
        const Vec3 dir = view_direction(pitch, yaw);
        // The swing has struck nothing yet, so the record's hit point is simply the end of the
        // weapon's reach.
        write_shot(world, entity, seq, origin, dir,
                   point_along(origin, dir, static_cast<float>(def->range)), melee_kind);
    } else {
        // The timing is stored before any hit is dealt, because a hit may change it; the reload at
        // the end reads it anew for the same reason.
        write_timing(world, entity, std::move(timing));
        const auto aim = world::player_aim_ray(world, entity);
        // Without an aim ray nothing flies, yet the shot counts as taken: its ammo, bloom and
        // event are already spent.
        if (!aim) return true;
        std::vector<TargetSample> targets = rewound_targets(world, pool_of(world, pool), entity);
        const float range = static_cast<float>(def->range);
        Vec3 dir = aim->direction;
        if (touch && weapons_settings_of(world).aim_assist) {
            dir = assisted_aim(world, aim->origin, dir, range, targets);
        }
        const double spread = std::clamp(def->spread + carried, 0.0, 45.0);
        // The entity fills the upper 32 bits and the shot number the lower: entity 3 with shot 7
        // gives 0x300000007 before mixing. The same shot thus scatters the same way whenever it is
        // computed.
        const std::uint64_t seed = mix((static_cast<std::uint64_t>(entity) << 32) |
                                       (static_cast<std::uint64_t>(seq) & 0xFFFFFFFFull));
        if (def->kind == WeaponKind::projectile) {
            const std::int64_t pellets = std::max<std::int64_t>(def->pellets, 1);
            for (std::int64_t i = 0; i < pellets; ++i) {
                spawn_projectile(
                    world, entity, *def, aim->origin,
                    pellet_direction(dir, spread, seed, static_cast<std::uint32_t>(i)));
            }
            // What the projectiles strike is not known yet, so the record holds the point at full
            // range along the aim.
            write_shot(world, entity, seq, aim->origin, dir, point_along(aim->origin, dir, range),
                       projectile_kind);
        } else {
            const Vec3 end = hitscan_pellets(world, entity, *def, aim->origin, dir,
                                             std::move(targets), spread, seed);
            write_shot(world, entity, seq, aim->origin, dir, end, hitscan_kind);
        }
    }
    // The reload starts with the shot that empties the magazine, also when a script fired it,
    // instead of waiting for the next turn.
    if (def->ammo > 0 && ammo < 1 && weapons_settings_of(world).auto_reload) {
        start_reload(world, entity, *def, read_timing(world, entity), 0);
    }
    return true;
}

}  // namespace

bool fire_weapon(world::World& world, ScriptId entity) {
    // A call from outside the step has no shared pool, so it builds its own if the shot needs one.
    std::optional<TargetPool> pool;
    return fire_with(world, entity, pool);
}

void weapons_step(world::World& world) {
    const WeaponsContext* c = weapons_context(world);
    if (!c) return;
    const bool as_items = c->settings.as_items;
    const bool auto_reload = c->settings.auto_reload;
    WeaponsScratch& scratch = world.store.resource_or_insert<WeaponsScratch>();
    const std::vector<ScriptId>& joined = scratch.joined;
    // This fills the list that `joined` refers to, so it must run before the subjects are gathered
    // and before the binary search in the loop.
    world::joined_player_ids_into(world, scratch.joined);
    subjects(world, joined, scratch.subjects);
    // Teams, scales and who is in play do not change by shots: one read serves the step.
    std::optional<TargetPool> pool;
    for (ScriptId id : scratch.subjects) {
        // An earlier turn in this loop may have removed an entity that was still there when the
        // list was made.
        if (!world::entity_exists(world, id)) continue;
        const bool player = std::binary_search(joined.begin(), joined.end(), id);
        subject_turn(world, id, player, as_items, auto_reload, pool);
    }
}

}  // namespace morva::blocks::weapons
