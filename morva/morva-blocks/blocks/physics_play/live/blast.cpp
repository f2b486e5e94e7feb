/*
 * Works out blasts and what they leave behind. The tick system turns weapon blasts and due
 * explosives into explosion specs, and each explosion pushes players and dynamic parts and damages
 * breakable ones. That damage can shatter a part or light another explosive, which the system then
 * finds in a later pass or tick. The state between ticks lives in components (breakable health,
 * fuse end, debris and ragdoll times), so values are read from a component before the entity
 * holding it is destroyed.
 */
#include "morva/morva-blocks/blocks/physics_play/live/blast.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/physics_play/live/play_settings.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_reads.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

using schema::Vec3;
using world::World;

namespace {

// Bounds a chain reaction within one tick. If twelve explosives are due together, eight go off now
// and the other four stay due for the next tick.
constexpr int explosives_per_tick = 8;

// The fallback covers a zero vector and one so short that 1 / l overflows to infinity. A NaN
// length fails the first test and takes the fallback too.
Vec3 normalised_or(Vec3 a, Vec3 fallback) {
    const float l = length(a);
    return l > 0 && std::isfinite(1 / l) ? a * (1 / l) : fallback;
}

bool joined(const World& world, ScriptId id) { return world::is_player(world, id).first; }

// The result is dropped, so a caller that must know whether the entity is really gone has to look
// it up afterwards, as blast_system does.
void destroy(World& world, ScriptId id) {
    (void)world::apply_world_op(world, world::op::Destroy{id});
}

// The second member of the pair is the part's body kind; explode_at compares it with 2, the
// dynamic kind.
std::optional<std::pair<physics::BodyHandle, std::uint8_t>> part_body(const World& world,
                                                                      ScriptId id) {
    return world::scene::part_body_handle(world, id);
}

// One planned piece of debris. The offset is measured from the broken part's centre and later also
// gives the direction in which the piece flies.
struct Piece {
    Vec3 size;
    Vec3 color;
    Vec3 offset;
};

// Reads the size and colour from the part itself, so it must run before the part is destroyed. A
// missing part or a count of zero or less gives no pieces.
std::vector<Piece> plan_debris(World& world, ScriptId part, std::int64_t n) {
    std::vector<Piece> pieces;
    const auto entity = world::entity_by_id(world, part);
    const world::Part* p = entity ? world.store.get<world::Part>(*entity) : nullptr;
    if (!p || n <= 0) return pieces;
    const Vec3 s{std::fabs(p->size.x), std::fabs(p->size.y), std::fabs(p->size.z)};
    const Vec3 color{p->color.r, p->color.g, p->color.b};
    const float t = std::cbrt(static_cast<float>(n));
    // Dividing by the cube root of n shrinks the pieces as their number grows. With n = 8 the root
    // is 2, so an axis of 1 gives 0.4, while an axis of 4 gives 1.6 and is cut to 0.8.
    auto piece_size = [t](float axis) { return std::clamp(0.8f * axis / t, 0.12f, 0.8f); };
    const Vec3 size{piece_size(s.x), piece_size(s.y), piece_size(s.z)};
    // The room left for a piece's centre inside the part. An axis of 1 with pieces of 0.4 leaves
    // 0.6, so offsets run from -0.3 to 0.3; an axis thinner than the piece leaves 0 and centres
    // it.
    const Vec3 spread{std::max(s.x - size.x, 0.0f), std::max(s.y - size.y, 0.0f),
                      std::max(s.z - size.z, 0.0f)};
    // Three random draws are made for each planned piece, including those the debris limit
    // discards later, so the number of draws depends on n and not on that limit.
    for (std::int64_t i = 0; i < n; ++i) {
        const float u1 = static_cast<float>(random_unit(world));
        const float u2 = static_cast<float>(random_unit(world));
        const float u3 = static_cast<float>(random_unit(world));
        pieces.push_back(
            {size,
             color,
             {(u1 - 0.5f) * spread.x, (u2 - 0.5f) * spread.y, (u3 - 0.5f) * spread.z}});
    }
    return pieces;
}

// Spawns one piece that carries its own end time, which is what lets blast_system find and remove
// it. A world lacking one of the three kinds gets no debris.
void spawn_debris(World& world, const Piece& piece, Vec3 centre, Vec3 blast, double until) {
    const auto transform = world::kind_of(world, &PhysicsPlayContext::transform);
    const auto part = world::kind_of(world, &PhysicsPlayContext::part);
    const auto debris = world::kind_of(world, &PhysicsPlayContext::debris);
    if (!transform || !part || !debris) return;
    const Vec3 at{centre.x + piece.offset.x, centre.y + piece.offset.y, centre.z + piece.offset.z};
    world::op::Spawn spawn;
    // Values are given by position, so these lists must keep the field order of their kinds.
    spawn.components.emplace_back(
        *transform, ValueList{Value::vec3(at), Value::number(0), Value::rotation(schema::Quat{})});
    spawn.components.emplace_back(
        *part,
        ValueList{Value::enumeration(0), Value::vec3(piece.size),
                  Value::color(piece.color.x, piece.color.y, piece.color.z), Value::enumeration(2),
                  Value::boolean(true), Value::boolean(true), Value::boolean(true)});
    spawn.components.emplace_back(*debris, record_values(UntilRecord{until}));
    const auto made = world::apply_world_op(world, std::move(spawn));
    if (!made || !*made || !world.physics) return;
    const auto body = part_body(world, **made);
    if (!body) return;
    // A piece leaves at 2.5 away from the part's centre and 2.5 upwards, plus the shared blast
    // velocity. A piece exactly at the centre has no outward direction and gets only the other
    // two.
    const Vec3 out = normalised_or(piece.offset, {0, 0, 0}) * 2.5f;
    world.physics->set_body_velocity(body->first,
                                     {out.x + blast.x, out.y + blast.y + 2.5f, out.z + blast.z});
}

}  // namespace

// explode_at does not raise this event itself. blast_system raises it for explosives after their
// blast, and not for the weapon blasts it passes on.
void emit_exploded(World& world, Vec3 position, std::optional<ScriptId> source) {
    world::emit_event(world, &PhysicsPlayContext::exploded, PlayExploded{position, source});
}

// Strength falls linearly from 1 at the centre to 0 at the radius and is halved behind cover. With
// radius 5, damage 50 and force 18, a target 2 away gets 0.6: damage 30 and a push of 10.8, or 15
// and 5.4 when sheltered.
void explode_at(World& world, const ExplosionSpec& spec) {
    // Written as a negation so that a NaN radius is turned back along with zero and negative ones.
    if (!finite(spec.position) || !(spec.radius > 0)) return;
    const PhysicsPlaySettings settings = physics_play_settings(world);
    world::QueryFilter everything;
    const auto hit =
        world::overlap_ids(world, world::SphereQuery{spec.radius}, spec.position, everything);
    // Listed once for the whole blast and excluded from each sight test, so that loose debris does
    // not count as cover.
    const std::vector<ScriptId> debris = play_holders(world, &PhysicsPlayContext::debris);
    for (ScriptId e : hit) {
        const auto target = world::position_of(world, e);
        if (!target) continue;
        // The target goes first: a query consults only the first entries of its exclude
        // list, and a target left out of them would shelter itself from the blast.
        world::QueryFilter sight;
        sight.exclude.reserve(debris.size() + 1);
        sight.exclude.push_back(e);
        sight.exclude.insert(sight.exclude.end(), debris.begin(), debris.end());
        sight.players = false;
        // The sight line starts slightly above the centre, so a blast at floor level does not
        // begin on the floor's own surface.
        const Vec3 from{spec.position.x, spec.position.y + 0.1f, spec.position.z};
        const bool clear = world::line_of_sight(world, from, *target, sight);
        const Vec3 off = *target - spec.position;
        float a = std::clamp(1 - length(off) / std::max(spec.radius, 0.001f), 0.0f, 1.0f);
        if (!clear) a *= 0.5f;
        if (a == 0) continue;
        Vec3 dir = normalised_or(off, {0, 1, 0});
        // Keeps an upward share in the push, even for targets below the centre. A level direction
        // (1, 0, 0) becomes (1, 0.35, 0) and, scaled back to length 1, about (0.94, 0.33, 0). A
        // target exactly at the centre goes straight up.
        if (length(off) > 0) dir = normalised_or({dir.x, std::max(dir.y, 0.35f), dir.z}, {0, 1, 0});
        const Vec3 push = dir * (spec.force * a);
        const bool player = joined(world, e);
        // Anything with a player body is handled here and never reaches the part code below. It
        // can take damage without having joined, but the push needs a joined player.
        if (player || world::player_body_handle(world, e)) {
            // The `players` flag gates only the damage; the knockback below happens either way.
            if (spec.players && a * spec.damage > 0) {
                const Value args[] = {Value::entity(e), Value::number(a * spec.damage),
                                      Value::entity(spec.source)};
                (void)world::call_function(world, &PhysicsPlayContext::damage, args);
            }
            const float speed = length(push);
            // A carried player is not pushed, and pushes under 0.05 are dropped without a
            // `knocked` event.
            if (player && speed >= 0.05f && !carried_by(world, e)) {
                impulse_player(world, e, push);
                world::emit_event(world, &PhysicsPlayContext::knocked,
                                  PlayKnocked{e, spec.source, speed});
                // From a speed of 8 the push counts as a knockdown: the player lets go of what
                // they carry and, if the settings ask for it, goes limp for two seconds.
                if (speed >= 8) {
                    (void)release_carried(world, e, std::nullopt);
                    if (settings.ragdoll == RagdollMode::on_knockdown && !is_dead(world, e))
                        start_ragdoll(world, e, world_seconds(world) + 2);
                }
            }
            continue;
        }
        if (const auto body = part_body(world, e); body && body->second == 2 && world.physics) {
            const auto mass = grab_mass(world, e);
            // Heavy grabbables move less: a mass of 60 takes half the push, and masses up to 30
            // take all of it. A part without a grab mass also takes all of it.
            const float k = mass ? std::min(1.0f, 30 / std::max(*mass, 0.1f)) : 1.0f;
            world.physics->add_body_velocity(body->first, push * k);
        }
        if (spec.parts && a * spec.damage > 0)
            (void)damage_part(world, e, a * spec.damage, spec.source, spec.position);
    }
}

// May destroy the part before returning: one without `Explosive` is shattered here as soon as its
// health reaches 0. Callers must not count on the entity existing afterwards.
std::optional<double> damage_part(World& world, ScriptId part, double amount,
                                  std::optional<ScriptId> source, std::optional<Vec3> hit) {
    amount = std::max(amount, 0.0);
    const bool explosive = play_has(world, part, &PhysicsPlayContext::explosive);
    const ValueList* breakable = play_values(world, part, &PhysicsPlayContext::breakable);
    if (!breakable) {
        // An explosive without health is lit by a hit of more than 0 and reports 0, which callers
        // can tell apart from the empty result of an entity that takes no damage.
        if (!explosive) return std::nullopt;
        if (amount > 0) light_fuse(world, part, source, false);
        return 0.0;
    }
    BreakableRecord record = read_record<BreakableRecord>(*breakable);
    const double h = record.health;
    // A part already at 0 is not damaged, confirmed or broken a second time. A NaN amount also
    // ends here and changes nothing.
    if (!(amount > 0 && h > 0)) return h;
    // A record without a maximum takes its health before the first damage as the maximum, so the
    // full value is still known later.
    if (!(record.max > 0)) record.max = h;
    const double f = std::max(h - amount, 0.0);
    record.health = f;
    // Stored before the part is lit or broken, because blast_system reads a health of 0 as a sign
    // that an explosive is due.
    set_play_record(world, part, &PhysicsPlayContext::breakable, record);
    if (source && joined(world, *source) &&
        world::kind_of(world, &PhysicsPlayContext::hit_confirm)) {
        if (const auto at = world::position_of(world, part)) {
            weapons::HitRecord record;
            // Confirms the health really lost, not the damage asked for: a hit of 50 on a part
            // with 20 left reports 20 and a kill.
            record.damage = h - f;
            record.target = part;
            record.position = *at;
            record.outcome = f == 0 ? weapons::HitOutcome::kill : weapons::HitOutcome::hit;
            weapons::write_hit_confirm(world, *source, record);
        }
    }
    // A broken explosive is not shattered here. Its fuse is set to now, and blast_system then both
    // breaks it and sets off its blast; calling break_part here would destroy it without an
    // explosion.
    if (f == 0) {
        if (explosive)
            light_fuse(world, part, source, true);
        else
            break_part(world, part, source, hit);
    } else if (explosive) {
        light_fuse(world, part, source, false);
    }
    return f;
}

// An end time of 0 means unlit, and a time above 0 is the world second at which the explosive goes
// off.
void light_fuse(World& world, ScriptId entity, std::optional<ScriptId> source, bool immediate) {
    const ValueList* values = play_values(world, entity, &PhysicsPlayContext::explosive);
    if (!values) return;
    ExplosiveRecord record = read_record<ExplosiveRecord>(*values);
    const double fuse = record.fuse;
    const double ends_at = record.ends_at;
    const auto by = record.by;
    const double now = world_seconds(world);
    double when = 0;
    if (immediate || !(fuse > 0)) {
        // The floor of 0.001 matters at world time 0, where storing the plain time would leave the
        // explosive looking unlit.
        when = std::max(now, 0.001);
    } else {
        // More damage does not restart a burning fuse, so repeated hits cannot put the explosion
        // off.
        if (ends_at > 0) return;
        when = now + fuse;
    }
    // An immediate lighting can only bring the end forward: at second 10, an end of 12 moves to
    // 10, while an end of 9 stays.
    if (ends_at > 0 && ends_at <= when) return;
    // For an ordinary lighting, a recorded `by` that still exists keeps the credit. An immediate
    // one passes it to whoever broke the part, even when that is nobody.
    const bool keep_by = !immediate && by && world::entity_by_id(world, *by);
    record.ends_at = when;
    if (!keep_by) record.by = source;
    set_play_record(world, entity, &PhysicsPlayContext::explosive, record);
}

// The position, debris count, loot and debris plan are all taken before the part is destroyed,
// since they come from its components. A part without a position is left untouched.
void break_part(World& world, ScriptId part, std::optional<ScriptId> source,
                std::optional<Vec3> hit) {
    const auto centre = world::position_of(world, part);
    if (!centre) return;
    const ValueList* breakable = play_values(world, part, &PhysicsPlayContext::breakable);
    const std::int64_t n = breakable ? field_of(*breakable, &BreakableRecord::debris) : 0;
    const std::string loot =
        breakable ? std::string(field_of(*breakable, &BreakableRecord::loot)) : std::string();
    // The point the debris flies away from: the hit if known, else where the source stands. With
    // neither, the pieces get no shared push.
    std::optional<Vec3> origin = hit;
    if (!origin && source) origin = world::position_of(world, *source);
    const std::vector<Piece> pieces = plan_debris(world, part, n);
    // Ends a carry while the part still exists, so its carrier is not left holding an entity that
    // is gone.
    release_on_gone(world, part);
    destroy(world, part);

    const PhysicsPlaySettings settings = physics_play_settings(world);
    const std::uint64_t count = std::min<std::uint64_t>(settings.max_debris, pieces.size());
    if (count > 0) {
        const std::vector<ScriptId> alive = play_holders(world, &PhysicsPlayContext::debris);
        // Makes room under the limit by removing debris from the front of the list. With a limit
        // of 40, 35 alive and 10 new pieces, the excess is 5, so five old pieces go.
        if (alive.size() + count > settings.max_debris) {
            const std::size_t excess = alive.size() + count - settings.max_debris;
            for (std::size_t i = 0; i < excess && i < alive.size(); ++i) destroy(world, alive[i]);
        }
        Vec3 blast{};
        if (origin) {
            const Vec3 away = *centre - *origin;
            if (length(away) > 0) blast = normalised_or(away, {}) * 3;
        }
        const double until = world_seconds(world) + settings.debris_seconds;
        for (std::uint64_t i = 0; i < count; ++i)
            spawn_debris(world, pieces[i], *centre, blast, until);
    }
    // Loot needs both a name on the part and the pickups the context knows of; otherwise the part
    // breaks without a drop.
    if (const PhysicsPlayContext* c = physics_play_context(world);
        !loot.empty() && c && c->pickups) {
        const Value args[] = {Value::string(loot), Value::vec3(*centre), Value::entity(source)};
        (void)world::call_function(world, &PhysicsPlayContext::loot_drop, args);
    }
    world::emit_event(world, &PhysicsPlayContext::broken, PlayBroken{part, source, *centre});
}

// An end time of 0 means no timed end: blast_system then waits for a respawn. This overwrites an
// earlier time, so a player who dies while knocked down stays limp past the two seconds.
void start_ragdoll(World& world, ScriptId player, double until) {
    set_play_record(world, player, &PhysicsPlayContext::ragdoll, UntilRecord{std::max(until, 0.0)});
    if (!is_dead(world, player)) set_player_freeze(world, player, "ragdoll", true);
}

void end_ragdoll(World& world, ScriptId player) {
    // Without the component there is no ragdoll to end, and the freeze call is skipped. The freeze
    // is lifted under the same reason it was set with.
    if (!play_has(world, player, &PhysicsPlayContext::ragdoll)) return;
    remove_named_component(world, player, &PhysicsPlayContext::ragdoll);
    set_player_freeze(world, player, "ragdoll", false);
}

// Order matters here: weapon blasts come first so the explosives they light can go off in this
// tick, and debris is trimmed after the breaking. Ragdolls follow last, from this tick's health
// events.
void blast_system(World& world) {
    const PhysicsPlayContext* c = physics_play_context(world);
    if (!c) return;
    PhysicsPlayScratch& scratch = physics_play_scratch(world);
    const PhysicsPlaySettings& settings = c->settings;
    if (settings.weapon_force > 0 && c->weapon_exploded) {
        const world::EventHandle exploded = *c->weapon_exploded;
        // The blasts are collected into a list before the first one is applied, because applying
        // them raises events of its own.
        const auto blasts = weapon_blasts(
            world.events, settings.weapon_force,
            [&world](std::string_view name) -> std::optional<WeaponSplash> {
                const auto def = weapons::weapon_by_name(world, name);
                if (!def) return std::nullopt;
                return WeaponSplash{static_cast<float>(def->radius),
                                    static_cast<float>(def->damage)};
            },
            [exploded](const BlockEvent& e) { return exploded.matches(e); });
        for (const Blast& b : blasts) {
            ExplosionSpec spec;
            spec.source = b.owner;
            spec.position = {b.position[0], b.position[1], b.position[2]};
            spec.radius = b.radius;
            spec.damage = b.damage;
            spec.force = b.force;
            // Turns off only the damage to players; they are still pushed, and parts are both
            // pushed and damaged.
            spec.players = false;
            explode_at(world, spec);
        }
    }

    const double now = world_seconds(world);
    // Each pass looks for one due explosive from the start of a fresh list, because the previous
    // blast may have destroyed some entities and lit others. A neighbour broken in one pass can
    // thus go off in the next.
    for (int pass = 0; pass < explosives_per_tick; ++pass) {
        std::optional<ScriptId> due;
        play_holders_into(world, &PhysicsPlayContext::explosive, scratch.ids);
        for (ScriptId id : scratch.ids) {
            const ValueList* values = play_values(world, id, &PhysicsPlayContext::explosive);
            const ValueList* breakable = play_values(world, id, &PhysicsPlayContext::breakable);
            const bool broken = breakable && field_of(*breakable, &BreakableRecord::health) <= 0;
            const double ends_at = values ? field_of(*values, &ExplosiveRecord::ends_at) : 0;
            // The small margin keeps rounding in the clock from holding a fuse back for one more
            // tick.
            if (broken || (ends_at > 0 && ends_at <= now + 1e-9)) {
                due = id;
                break;
            }
        }
        if (!due) break;
        const ValueList* values = play_values(world, *due, &PhysicsPlayContext::explosive);
        const auto at = world::position_of(world, *due);
        // Without a position there is no centre for a blast, so the entity is removed without one.
        if (!values || !at) {
            release_on_gone(world, *due);
            destroy(world, *due);
            continue;
        }
        const auto explosive = read_record<ExplosiveRecord>(*values);
        // Filled before the removal below, which takes the explosive's components with it.
        ExplosionSpec spec;
        spec.source = explosive.by;
        spec.position = *at;
        spec.radius = static_cast<float>(explosive.radius);
        spec.damage = static_cast<float>(explosive.damage);
        spec.force = static_cast<float>(explosive.force);
        if (play_has(world, *due, &PhysicsPlayContext::breakable)) {
            break_part(world, *due, spec.source, std::nullopt);
        } else {
            release_on_gone(world, *due);
            destroy(world, *due);
        }
        // An entity whose destruction was refused must not go off again in this tick.
        if (world::entity_by_id(world, *due))
            remove_named_component(world, *due, &PhysicsPlayContext::explosive);
        // Runs after the removal, so a destroyed explosive has no position any more and is not a
        // target of its own blast.
        explode_at(world, spec);
        emit_exploded(world, spec.position, spec.source);
    }

    play_holders_into(world, &PhysicsPlayContext::debris, scratch.ids);
    for (ScriptId id : scratch.ids) {
        const ValueList* values = play_values(world, id, &PhysicsPlayContext::debris);
        if ((values ? field_of(*values, &UntilRecord::until) : 0) <= now) destroy(world, id);
    }
    const std::size_t awake = awake_dynamic_parts(world);
    // Only debris is given up to bring the count down: with 310 awake parts, up to ten pieces go.
    // Each removed piece counts as one, whether it was awake or asleep.
    if (awake > 300) {
        std::size_t excess = awake - 300;
        play_holders_into(world, &PhysicsPlayContext::debris, scratch.ids);
        for (ScriptId id : scratch.ids) {
            if (excess == 0) break;
            destroy(world, id);
            --excess;
        }
    }

    // The deaths and respawns of the tick, kept first because the ragdolls change the world.
    scratch.life.clear();
    for (const BlockEvent& e : world.events) {
        const bool died = c->died && c->died->matches(e);
        if (!died && !(c->respawned && c->respawned->matches(e))) continue;
        const auto who = died ? field_of(e.payload, &HealthDeath::target)
                              : field_of(e.payload, &HealthTarget::target);
        if (who) scratch.life.emplace_back(died, *who);
    }
    // Replayed in event order, so a player who died and then respawned within one tick ends up
    // without a ragdoll.
    for (const auto& [died, who] : scratch.life) {
        if (!joined(world, who)) continue;
        if (!died)
            end_ragdoll(world, who);
        else if (settings.ragdoll != RagdollMode::off)
            start_ragdoll(world, who, 0);
    }
    play_holders_into(world, &PhysicsPlayContext::ragdoll, scratch.ids);
    for (ScriptId id : scratch.ids) {
        const ValueList* values = play_values(world, id, &PhysicsPlayContext::ragdoll);
        const double until = values ? field_of(*values, &UntilRecord::until) : 0;
        // Ends timed knockdowns only. A time of 0 belongs to a death and waits for the respawn,
        // and a player who is dead when the time runs out stays limp.
        if (until > 0 && until <= now && !is_dead(world, id)) end_ragdoll(world, id);
    }
}

}  // namespace morva::blocks
