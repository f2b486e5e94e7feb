/*
 * Chooses where a player appears and moves it there. The positions of the other players are
 * gathered once and used twice: to rank the permitted spawn points and to test whether the chosen
 * place is taken. A taken place starts a search over widening rings, and if that finds nothing the
 * place is used anyway, so a choice always comes out.
 */
#include "morva/morva-world/spawning/spawning.h"

#include <cmath>
#include <limits>
#include <optional>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/queries/world_ops.h"
#include "morva/morva-world/spawning/spawn_points.h"

namespace morva::world {

namespace {

constexpr float crowd_radius = 6.0f;
constexpr float near_distance = 2.0f;
constexpr float raise = 1.0f;
constexpr float ground_reach = 100.0f;
constexpr int ring_count = 4;

struct Candidate {
    Vec3 position;
    // Stays infinite when there are no other players; infinity never beats infinity, so the first
    // point then wins.
    float nearest = std::numeric_limits<float>::infinity();
    std::uint32_t crowd = 0;
};

// Whether C beats the best B so far: farther from everybody, unless both are near somebody,
// then less crowded. Ties keep the earlier point.
bool better(const Candidate& c, const Candidate& b) {
    // With distances 3 and 1.5 the farther point wins. With 1.9 and 0.5 both are near somebody, so
    // the crowd counts decide and the distances no longer matter.
    if (b.nearest >= near_distance || c.nearest >= near_distance) return c.nearest > b.nearest;
    return c.crowd < b.crowd;
}

std::vector<Vec3> other_positions(const World& world, ScriptId player) {
    std::vector<Vec3> out;
    for (const auto& [key, record] : world.players.records) {
        // The player's own current position must not count against the points near it.
        if (record.entity == player) continue;
        auto entity = entity_by_id(world, record.entity);
        const Transform* t = entity ? world.store.get<Transform>(*entity) : nullptr;
        if (t) out.push_back(t->position);
    }
    return out;
}

Vec3 point_place(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    const Transform* t = entity ? world.store.get<Transform>(*entity) : nullptr;
    return t ? t->position : Vec3{};
}

Vec3 base_place(const World& world, ScriptId player, const std::vector<Vec3>& others) {
    auto entity = entity_by_id(world, player);
    if (const SpawnOverride* o = entity ? world.store.get<SpawnOverride>(*entity) : nullptr) {
        // An override returns before any point is looked at, but is raised like a point.
        return Vec3{o->position.x, o->position.y + raise, o->position.z};
    }
    std::vector<ScriptId> points = spawn_points_for(world, player);
    if (points.empty()) return no_spawn_point_place;
    std::optional<Candidate> best;
    for (ScriptId id : points) {
        Candidate c{point_place(world, id)};
        for (Vec3 q : others) {
            float d = distance(c.position, q);
            c.nearest = std::min(c.nearest, d);
            if (d < crowd_radius) ++c.crowd;
        }
        // Points come in ascending id order, so keeping the earlier one on a tie means the lowest
        // id.
        if (!best || better(c, *best)) best = c;
    }
    return Vec3{best->position.x, best->position.y + raise, best->position.z};
}

// Floors only: characters never count as ground.
const BodyFilter ground_filter{std::nullopt, false, true};

std::optional<float> ground_distance(const World& world, Vec3 from, float reach) {
    auto hit = raycast(world, from, Vec3{0, -1, 0}, reach, ground_filter);
    return hit ? std::optional(hit->distance) : std::nullopt;
}

}  // namespace

Vec3 choose_spawn_point(const World& world, ScriptId player) {
    const std::vector<Vec3> others = other_positions(world, player);
    const Vec3 base = base_place(world, player, others);
    // Ground 1 m below the base gives a depth of about 0.1. No hit within reach counts as 0.9 and
    // so gives 0, as does any nearer ground.
    float depth = std::max(ground_distance(world, base, ground_reach).value_or(0.9f) - 0.9f, 0.0f);
    if (!spot_taken(base, depth, others)) return base;
    // Ring 1 tries 6 spots at 1.2 m, ring 4 tries 24 at 4.8 m. The first free spot wins, so nearer
    // rings are preferred.
    for (int ring = 1; ring <= ring_count; ++ring) {
        RingWalk walk{0, 6 * ring, static_cast<float>(6 * ring), base,
                      1.2f * static_cast<float>(ring)};
        if (auto spot = ring_spawn_spot(world, walk, others, depth)) return *spot;
    }
    return base;
}

void respawn_player(World& world, ScriptId player) {
    teleport_player(world, player, choose_spawn_point(world, player));
    // Raised after the teleport, so a handler finds the player already at its new place.
    emit_block_event(world, world.known_events.spawned, {Value::entity(player)});
}

}  // namespace morva::world
