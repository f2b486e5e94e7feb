#pragma once
// The weapons block's hit maths: who a shooter may hit, the body and head boxes of a target and
// the ray test against them, the ray that stops at parts, pellet spread, aim assist, falloff,
// one hit applied through the health block, and the `HitConfirm` that sums what a shot did.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/weapons/rewind.h"
#include "morva/morva-blocks/blocks/weapons/weapon_def.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::blocks::weapons {

/// One possible target: where it stands (now or at the rewind tick) and its hitbox scale.
using TargetSample = RewoundTarget;

/// How one applied hit ended.
enum class HitOutcome : std::uint8_t { not_applied, hit, kill };

/// One applied hit.
struct HitRecord {
    double damage = 0;
    ScriptId target = 0;
    schema::Vec3 position;
    bool headshot = false;
    HitOutcome outcome = HitOutcome::not_applied;
};

/// The rewind candidates with what shots do not change, their teams and hitbox scales, read
/// once for all the shots of one step; whether each is alive is asked at every shot.
struct TargetPool {
    struct Candidate {
        ScriptId id = 0;
        std::optional<std::string> team;
        float scale = 1;
    };
    std::vector<Candidate> candidates;
    /// Whether teams spare teammates: friendly fire is off and some block gives teams.
    bool teams = false;
    std::optional<world::KindIndex> health;
};

TargetPool target_pool(const world::World& world);

/// The pool's candidates the shooter may hit now, in pool order: not the shooter, not a
/// teammate (without friendly fire), not dead.
std::vector<const TargetPool::Candidate*> hittable(const world::World& world,
                                                   const TargetPool& pool, ScriptId shooter);

/// The entities the shooter may hit, in the order that decides ties: the playing players, then
/// the characters with Health; never the shooter, its teammates (without friendly fire) or the
/// dead.
std::vector<ScriptId> shot_targets(world::World& world, ScriptId shooter);

/// The players in play and the characters with Health and a body, ascending each.
std::vector<ScriptId> rewind_candidates(const world::World& world);

/// The room the rewind step keeps from tick to tick (a world resource), so that a steady tick
/// allocates nothing: the joined players and the candidates.
struct RewindScratch {
    std::vector<ScriptId> joined, ids;
};

/// The same into the scratch's `ids`.
void rewind_candidates(const world::World& world, RewindScratch& scratch);

/// The hitbox scale of an entity: an NPC's kind `scale` (1 without a number there), else the
/// player's size (1 when unset).
float hitbox_scale(const world::World& world, ScriptId entity);

/// (entry distance, headshot) of a ray against a sample's head and body boxes grown by
/// `margin`, within `max_distance`.
std::optional<std::pair<float, bool>> hitbox_hit(schema::Vec3 origin, schema::Vec3 direction,
                                                 float max_distance, float margin,
                                                 const TargetSample& sample);

struct NearestHit {
    ScriptId target = 0;
    float distance = 0;
    bool headshot = false;
};

/// The nearest sample the ray enters; an equal distance keeps the earlier one.
std::optional<NearestHit> nearest_hitbox(schema::Vec3 origin, schema::Vec3 direction,
                                         float max_distance, std::span<const TargetSample> samples,
                                         float margin);

/// The first part on the ray (characters and the shooter never count) and its distance; no part
/// and the full distance when nothing is hit.
std::pair<std::optional<ScriptId>, float> wall_hit(const world::World& world, ScriptId shooter,
                                                   schema::Vec3 origin, schema::Vec3 direction,
                                                   float distance);

/// The SplitMix64 output for the state `v`.
std::uint64_t mix(std::uint64_t v);

/// Pellet `index`'s direction inside the cone of `spread` degrees about `direction`, fixed by
/// the seed.
schema::Vec3 pellet_direction(schema::Vec3 direction, double spread, std::uint64_t seed,
                              std::uint32_t index);

/// (angle, unit direction to the chest) when the sample's chest point lies within `range` and
/// 3 degrees of the aim.
std::optional<std::pair<float, schema::Vec3>> aim_assist_candidate(schema::Vec3 origin,
                                                                   schema::Vec3 direction,
                                                                   float range,
                                                                   const TargetSample& sample);

/// The aim turned onto the best candidate's chest that the origin can see; unchanged without.
schema::Vec3 assisted_aim(const world::World& world, schema::Vec3 origin, schema::Vec3 direction,
                          float range, std::span<const TargetSample> samples);

/// The falloff factor of a hitscan hit at distance `d`.
double falloff_factor(const WeaponDef& def, double d);

/// Applies one hit: the health block's `damage` (unless `apply_damage` is off) and `Hit`
/// with the damage before any multiplier; nothing for a target that is not alive.
HitRecord apply_weapon_hit(world::World& world, ScriptId shooter, ScriptId target,
                           std::string_view weapon, double damage, bool headshot,
                           schema::Vec3 position);

/// What one shot achieved, summed over its hits.
struct HitSum {
    std::optional<HitRecord> sum;
    /// Adds a hit by the summing rule: same target adds up, a kill replaces a non-kill.
    void add(const HitRecord& hit);
};

/// Sets the shooter's `HitConfirm` to the next seq and the hit.
void write_hit_confirm(world::World& world, ScriptId shooter, const HitRecord& hit);

/// Queues `HitPart` (player, part, weapon, position).
void emit_hit_part(world::World& world, ScriptId player, ScriptId part, std::string_view weapon,
                   schema::Vec3 position);

/// Whether the entity carries Health and is not dead (the health block's `isAlive`).
bool target_alive(const world::World& world, ScriptId entity);

/// An entity's team: an NPC's own team, else the player's team; none for anything else or, for
/// a player, without the teams block.
std::optional<std::string> team_text(const world::World& world, ScriptId entity);

/// origin + direction × d.
schema::Vec3 point_along(schema::Vec3 origin, schema::Vec3 direction, float d);

}  // namespace morva::blocks::weapons
