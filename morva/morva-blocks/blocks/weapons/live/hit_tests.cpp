/*
 * Finds what a ray strikes and carries out the strike. Characters are tested by head and body
 * boxes built from a TargetSample, while wall_hit asks the world's shapes and gives the distance
 * that bounds the hitbox search. target_pool reads the possible targets once, and hittable narrows
 * them for one shooter by team and life. apply_weapon_hit calls the damage function, emits the
 * event and returns a HitRecord, which reaches the shooter through write_hit_confirm, summed by
 * HitSum where one shot has several pellets.
 */
#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks::weapons {

namespace {

constexpr float degrees = 0.017453292f;
// Three degrees in radians: the widest angle between the aim and a target's chest that aim assist
// still corrects.
constexpr float assist_cone = 0.05235988f;

using schema::Vec3;

// The sides follow the world's axes, so a hitbox does not turn with its character.
struct Box {
    Vec3 min, max;
};

// Entry distance of the ray into the box (slab method); none when it misses.
std::optional<float> slab_entry(Vec3 origin, Vec3 direction, const Box& box) {
    // Starting the entry at 0 makes a ray that begins inside the box hit at distance 0, and a box
    // wholly behind the origin a miss. Results are true distances only for a direction of length
    // 1.
    float entry = 0, exit = std::numeric_limits<float>::infinity();
    const float o[] = {origin.x, origin.y, origin.z};
    const float d[] = {direction.x, direction.y, direction.z};
    const float lo[] = {box.min.x, box.min.y, box.min.z};
    const float hi[] = {box.max.x, box.max.y, box.max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray almost parallel to this pair of faces would divide by nearly zero. It can hit only
        // if its origin already lies between them.
        if (std::fabs(d[axis]) < 1e-8f) {
            if (!(o[axis] >= lo[axis] && o[axis] <= hi[axis])) return std::nullopt;
            continue;
        }
        // For faces at 2 and 3, an origin at 0 and a direction of 0.5, the ray enters at 4 and
        // leaves at 6. A negative direction meets the far face first, hence the swap.
        float near = (lo[axis] - o[axis]) / d[axis];
        float far = (hi[axis] - o[axis]) / d[axis];
        if (near > far) std::swap(near, far);
        entry = std::max(entry, near);
        exit = std::min(exit, far);
        if (!(entry <= exit)) return std::nullopt;
    }
    return entry;
}

}  // namespace

std::optional<std::string> team_text(const world::World& world, ScriptId entity) {
    if (const auto npc = npc_of(world, entity)) return npc->team;
    return player_team(world, entity);
}

Vec3 point_along(Vec3 origin, Vec3 direction, float d) {
    return {origin.x + direction.x * d, origin.y + direction.y * d, origin.z + direction.z * d};
}

// An entity without health counts as not alive, so weapons do nothing to it.
bool target_alive(const world::World& world, ScriptId entity) {
    return read_health(world, entity).has_value() && !is_dead(world, entity);
}

// Puts the players in play first and then the other characters that hold health. Spectators and
// players in another mode are left out.
void rewind_candidates(const world::World& world, RewindScratch& scratch) {
    std::vector<ScriptId>& ids = scratch.ids;
    ids.clear();
    world::joined_player_ids_into(world, scratch.joined);
    if (world.mirror) {
        // A mirror knows its players by their entities, not by joins.
        for (ScriptId id : world::active_player_ids(world)) {
            if (world::player_mode(world, id) == world::PlayerMode::Playing) ids.push_back(id);
        }
    } else {
        for (ScriptId id : scratch.joined) {
            if (!world::is_spectator(world, id) &&
                world::player_mode(world, id) == world::PlayerMode::Playing)
                ids.push_back(id);
        }
    }
    const auto health = world::kind_of(world, &WeaponsContext::health);
    if (!health) return;
    // Marks where the characters begin, so the sort at the end leaves the players' part in its own
    // order.
    const std::size_t players = ids.size();
    for (const auto& holder : world::holders_ascending(world, *health)) {
        const ScriptId id = holder.first;
        if (!world::component_values(world, id, *health)) continue;
        // Covers joined players who were left out above, too: a spectator who still holds health
        // must not come back in as a character.
        if (std::binary_search(scratch.joined.begin(), scratch.joined.end(), id)) continue;
        const auto e = world::entity_by_id(world, id);
        if (e && world.store.has<world::PlayerBody>(*e)) ids.push_back(id);
    }
    // The holders come ascending already; the sort keeps the characters so whatever the pool.
    std::sort(ids.begin() + static_cast<std::ptrdiff_t>(players), ids.end());
}

std::vector<ScriptId> rewind_candidates(const world::World& world) {
    RewindScratch scratch;
    rewind_candidates(world, scratch);
    // A member of a local is not moved by a plain return, so without std::move the list would be
    // copied.
    return std::move(scratch.ids);
}

// Holds only what is the same for every shooter. Life is left to hittable, because an earlier shot
// in the same step may have killed a candidate.
TargetPool target_pool(const world::World& world) {
    TargetPool pool;
    const WeaponsContext* c = weapons_context(world);
    const bool friendly_fire = weapons_settings_of(world).friendly_fire;
    pool.health = world::kind_of(world, &WeaponsContext::health);
    // Teams come from the teams and npcs blocks; without both nobody has one.
    pool.teams = !friendly_fire && c && c->teams;
    for (ScriptId id : rewind_candidates(world)) {
        pool.candidates.push_back(
            {id, pool.teams ? team_text(world, id) : std::nullopt, hitbox_scale(world, id)});
    }
    return pool;
}

// The pointers lead into pool.candidates, so the pool must outlive the result and stay unchanged
// while it is used.
std::vector<const TargetPool::Candidate*> hittable(const world::World& world,
                                                   const TargetPool& pool, ScriptId shooter) {
    std::vector<const TargetPool::Candidate*> out;
    if (!pool.health) return out;
    const std::optional<std::string> mine = pool.teams ? team_text(world, shooter) : std::nullopt;
    // An empty team name is no team: two characters that both have "" can hit each other.
    const bool spares_team = mine && !mine->empty();
    for (const TargetPool::Candidate& c : pool.candidates) {
        if (c.id == shooter) continue;
        if (spares_team && c.team && *c.team == *mine) continue;
        // Alive: holds Health and no Dead, as `target_alive` reads it.
        if (!world::component_values(world, c.id, *pool.health) || is_dead(world, c.id)) continue;
        out.push_back(&c);
    }
    return out;
}

std::vector<ScriptId> shot_targets(world::World& world, ScriptId shooter) {
    const TargetPool pool = target_pool(world);
    std::vector<ScriptId> ids;
    for (const TargetPool::Candidate* c : hittable(world, pool, shooter)) ids.push_back(c->id);
    return ids;
}

// An npc takes the scale of its kind; everyone else takes the entity's own size scale.
float hitbox_scale(const world::World& world, ScriptId entity) {
    if (const auto npc = npc_of(world, entity))
        return static_cast<float>(npc_kind_label(world, npc->kind).scale);
    return world::size_scale_of(world, entity);
}

// The position lies 0.9 above the feet at every size. At size 1 and y = 0.9 the body box reaches
// from 0 to 1.4 and the head box from 1.4 to 1.9; at size 2 they reach to 2.8 and 3.8. The margin
// pushes every face outwards.
std::optional<std::pair<float, bool>> hitbox_hit(Vec3 origin, Vec3 direction, float max_distance,
                                                 float margin, const TargetSample& sample) {
    const float x = sample.position[0], y = sample.position[1], z = sample.position[2];
    const float s = sample.size, h = margin;
    const float half = 0.4f * s + h;
    const Box body{{x - half, y - 0.9f - h, z - half},
                   {x + half, y - 0.9f + 1.4f * s + h, z + half}};
    const float head_half = 0.25f * s + h;
    const float head_y = y - 0.9f + 1.65f * s;
    const Box head{{x - head_half, head_y - head_half, z - head_half},
                   {x + head_half, head_y + head_half, z + head_half}};
    const auto head_entry = slab_entry(origin, direction, head);
    const auto body_entry = slab_entry(origin, direction, body);
    // The head wins when the ray meets it first or at the same distance as the body, which
    // includes a ray that starts inside both boxes.
    if (head_entry && (!body_entry || *body_entry >= *head_entry) && *head_entry <= max_distance) {
        return std::pair{*head_entry, true};
    }
    if (body_entry && *body_entry <= max_distance) return std::pair{*body_entry, false};
    return std::nullopt;
}

std::optional<NearestHit> nearest_hitbox(Vec3 origin, Vec3 direction, float max_distance,
                                         std::span<const TargetSample> samples, float margin) {
    std::optional<NearestHit> best;
    for (const TargetSample& sample : samples) {
        const auto hit = hitbox_hit(origin, direction, max_distance, margin, sample);
        // Nearest wins, and of two equal distances the earlier sample stays.
        if (hit && (!best || hit->first < best->distance)) {
            best = NearestHit{sample.id, hit->first, hit->second};
        }
    }
    return best;
}

std::pair<std::optional<ScriptId>, float> wall_hit(const world::World& world, ScriptId shooter,
                                                   Vec3 origin, Vec3 direction, float distance) {
    world::QueryFilter filter;
    // The shooter is excluded so the ray does not stop at its own origin, and players are left out
    // because nearest_hitbox tests them.
    filter.exclude = {shooter};
    filter.players = false;
    filter.max_distance = std::clamp(distance, 0.0f, world::query_reach_limit);
    const auto hit = world::shape_cast(world, world::RayQuery{}, origin, direction, filter);
    // A miss returns the full distance with no entity, so the caller can use the number as its
    // limit either way. Written as a negation, the test also counts a NaN distance as a miss.
    if (!hit || !(hit->distance <= distance)) return {std::nullopt, distance};
    return {hit->entity, hit->distance};
}

// The SplitMix64 step: neighbouring inputs give unrelated outputs, and the unsigned products wrap
// as intended. Changing a constant changes the scatter of every shot.
std::uint64_t mix(std::uint64_t v) {
    std::uint64_t z = v + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Tilts the aim by a pseudo-random angle of up to `spread` degrees, to a pseudo-random side. The
// result depends on the arguments alone, so the same seed and index repeat the same pellet. The
// direction must have length 1.
Vec3 pellet_direction(Vec3 direction, double spread, std::uint64_t seed, std::uint32_t index) {
    if (!(spread > 0)) return direction;
    const std::uint64_t i = index;
    // The top 24 bits over 2^24 give a number from 0 up to but not including 1, which a float
    // holds exactly. Indices 2i and 2i + 1 keep the two draws of a pellet apart.
    const float u1 = static_cast<float>(mix(seed ^ mix(2 * i)) >> 40) / 16777216.0f;
    const float u2 = static_cast<float>(mix(seed ^ mix(2 * i + 1)) >> 40) / 16777216.0f;
    // The square root spreads pellets evenly over the disc; without it they would crowd the
    // centre. A draw of 0.25 at a spread of 4 degrees tilts by 2 degrees.
    const float theta = std::sqrt(u1) * static_cast<float>(spread) * degrees;
    const float phi = 6.2831855f * u2;
    const float x = direction.x, y = direction.y, z = direction.z;
    // Builds a unit vector at right angles to the direction. Giving sigma the sign of z keeps
    // sigma + z at least 1 in size, so the division holds for every direction: (0, 0, -1) gives a
    // = 0.5 and p = (0, -1, 0).
    const float sigma = std::isnan(z) ? z : std::copysign(1.0f, z);
    const float a = -1.0f / (sigma + z);
    const Vec3 p{x * y * a, sigma + y * y * a, -y};
    // Turning p about the aim picks the side, and tilting the aim about the turned axis then sets
    // the angle.
    const auto turn = rotation::rotation_from_axis_angle(direction, phi);
    if (!turn) return direction;
    const Vec3 axis = rotation::rotate_vector(*turn, p);
    const auto tilt = rotation::rotation_from_axis_angle(axis, theta);
    if (!tilt) return direction;
    const Vec3 out = rotation::rotate_vector(*tilt, direction);
    const float n = length(out);
    if (!(n > 0) || !std::isfinite(n)) return direction;
    return {out.x / n, out.y / n, out.z / n};
}

std::optional<std::pair<float, Vec3>> aim_assist_candidate(Vec3 origin, Vec3 direction, float range,
                                                           const TargetSample& sample) {
    const float s = sample.size;
    const Vec3 chest{sample.position[0], sample.position[1] - 0.9f + 0.7f * s, sample.position[2]};
    const Vec3 to{chest.x - origin.x, chest.y - origin.y, chest.z - origin.z};
    const float d = length(to), n = length(direction);
    // The negated tests turn away a target at the origin itself, an aim of length 0 and a chest
    // out of range before anything is divided.
    if (!(d > 0) || !(n > 0) || !(d <= range)) return std::nullopt;
    const float dot = (to.x * direction.x + to.y * direction.y + to.z * direction.z) / (d * n);
    // Rounding can push the cosine slightly past 1, where acos would give NaN; the clamp prevents
    // that.
    const float angle = std::acos(std::clamp(dot, -1.0f, 1.0f));
    if (!(angle <= assist_cone)) return std::nullopt;
    return std::pair{angle, Vec3{to.x / d, to.y / d, to.z / d}};
}

// Picks the visible chest with the smallest angle to the aim, not the nearest one, and returns the
// aim unchanged when there is none.
Vec3 assisted_aim(const world::World& world, Vec3 origin, Vec3 direction, float range,
                  std::span<const TargetSample> samples) {
    std::optional<std::pair<float, Vec3>> best;
    world::QueryFilter parts_only;
    parts_only.players = false;
    for (const TargetSample& sample : samples) {
        const auto candidate = aim_assist_candidate(origin, direction, range, sample);
        // The angle is compared first, so the costlier sight test runs only for a sample that
        // would become the new best.
        if (!candidate || (best && !(candidate->first < best->first))) continue;
        // The same chest point as in aim_assist_candidate; the two must change together, or sight
        // is tested to a point that is not aimed at.
        const Vec3 chest{sample.position[0], sample.position[1] - 0.9f + 0.7f * sample.size,
                         sample.position[2]};
        if (!world::line_of_sight(world, origin, chest, parts_only)) continue;
        best = candidate;
    }
    return best ? best->second : direction;
}

double falloff_factor(const WeaponDef& def, double d) {
    // Damage is full up to the falloff distance, then drops in a straight line to half at full
    // range. With falloff 10 and range 50, a hit at 30 gets 0.75.
    if (def.falloff <= 0 || !(def.range > def.falloff) || d <= def.falloff) return 1;
    return 1 - 0.5 * std::clamp((d - def.falloff) / (def.range - def.falloff), 0.0, 1.0);
}

HitRecord apply_weapon_hit(world::World& world, ScriptId shooter, ScriptId target,
                           std::string_view weapon, double damage, bool headshot, Vec3 position) {
    HitRecord record{damage, target, position, headshot, HitOutcome::not_applied};
    // An earlier pellet or script may have killed the target since the samples were taken; then no
    // damage is dealt and no event goes out.
    if (!target_alive(world, target)) return record;
    record.outcome = HitOutcome::hit;
    // With apply_damage off the hit is still reported by event and record, but its outcome is
    // never a kill.
    if (weapons_settings_of(world).apply_damage) {
        const Value args[] = {Value::entity(target), Value::number(damage), Value::entity(shooter)};
        (void)world::call_function(world, &WeaponsContext::damage, args);
        // The damage function decides how much health is really lost, so a kill is read from the
        // health it leaves behind.
        const auto pool = read_health(world, target);
        if (pool && pool->current <= 0) record.outcome = HitOutcome::kill;
    }
    world::emit_event(world, &WeaponsContext::hit,
                      WeaponHit{shooter, target, std::string(weapon), damage, headshot, position});
    return record;
}

// Folds a shot's hits into one record. Damage adds up for the first target struck; hits on others
// are dropped, unless one kills and the kept record does not. Two hits of 10 on A and a killing 10
// on B leave B with 10, not 30.
void HitSum::add(const HitRecord& hit) {
    if (hit.outcome == HitOutcome::not_applied) return;
    if (!sum) {
        sum = hit;
    } else if (sum->target == hit.target) {
        sum->damage += hit.damage;
        sum->headshot = sum->headshot || hit.headshot;
        if (hit.outcome == HitOutcome::kill) sum->outcome = HitOutcome::kill;
    } else if (hit.outcome == HitOutcome::kill && sum->outcome != HitOutcome::kill) {
        sum = hit;
    }
}

void write_hit_confirm(world::World& world, ScriptId shooter, const HitRecord& hit) {
    const auto kind = world::kind_of(world, &WeaponsContext::hit_confirm);
    if (!kind) return;
    const ValueList* last = world::component_values(world, shooter, *kind);
    // Two hits with equal values still differ by this number, which starts at 1.
    const std::int64_t seq = (last ? field_of(*last, &HitConfirmRecord::seq) : 0) + 1;
    (void)world::set_record(world, shooter, *kind,
                            HitConfirmRecord{seq, hit.target, hit.damage, hit.headshot,
                                             hit.outcome == HitOutcome::kill, hit.position});
}

void emit_hit_part(world::World& world, ScriptId player, ScriptId part, std::string_view weapon,
                   Vec3 position) {
    world::emit_event(world, &WeaponsContext::hit_part,
                      WeaponHitPart{player, part, std::string(weapon), position});
}

}  // namespace morva::blocks::weapons
