/*
 * Answers sight, cast and overlap questions through one filter. Each body met is handed to
 * `passes_filter`, which finds its entity in the body index, checks the exclude list and then
 * applies the player, part and team rules in `counts`. Casts run that test inside the physics call
 * through `predicate`, while overlaps run it on the returned bodies. Input is validated before
 * physics is asked, and a refused query gives no hit or an empty list, except that `line_of_sight`
 * has its own answers for such cases.
 */
#include "morva/morva-world/queries/queries.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::world {

namespace {

// None for a zero vector, for NaN or infinity, and for components so large that their squares
// overflow.
std::optional<schema::Vec3> normalised(schema::Vec3 v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!std::isfinite(length) || !(length > 0.0f)) return std::nullopt;
    return schema::Vec3{v.x / length, v.y / length, v.z / length};
}

bool valid_radius(float r) { return std::isfinite(r) && r >= 0.0f; }

// `finite` comes first because `std::min` compares, and a NaN among the values could go unnoticed.
bool valid_half_extents(schema::Vec3 h) { return finite(h) && std::min({h.x, h.y, h.z}) >= 0.0f; }

// Any one of three signs is enough: a joined player's entry, a character body, or the registry's
// player component when the registry knows one.
bool is_player_entity(const World& world, ScriptId id) {
    if (player_entry(world, id)) return true;
    auto entity = entity_by_id(world, id);
    if (!entity) return false;
    if (world.store.has<PlayerBody>(*entity)) return true;
    auto player = world.registry.known.player;
    return player && has_component(world, id, *player);
}

// Whatever keeps the team from being read (no known team component, no value, a value that is not
// text) counts as being in none of the teams.
bool in_teams(const World& world, ScriptId id, const std::vector<std::string>& teams) {
    auto team = world.registry.known.team;
    if (!team) return false;
    auto values = get_component(world, id, *team);
    if (!values || values->empty()) return false;
    const std::string* name = (*values)[0].as_str();
    return name && std::find(teams.begin(), teams.end(), *name) != teams.end();
}

// The filter's test once the entity is known not to be excluded.
bool counts(const World& world, ScriptId id, const QueryFilter& filter) {
    if (!is_player_entity(world, id)) return filter.parts;
    if (!filter.players) return false;
    // No team list admits every player, while a present but empty list admits none. Parts returned
    // above, so teams never affect them.
    return !filter.teams || in_teams(world, id, *filter.teams);
}

// Whether `id` is among the entries of the exclude list that are consulted (the first 64).
bool excluded(const QueryFilter& filter, ScriptId id) {
    // With 70 entries the search stops after the 64th, so an id found solely in the last six is
    // not excluded. `consulted` doubles as the "not found" result.
    const auto consulted =
        filter.exclude.begin() +
        static_cast<std::ptrdiff_t>(std::min(filter.exclude.size(), query_exclude_limit));
    return std::find(filter.exclude.begin(), consulted, id) != consulted;
}

// The filter as a callable for one query; it views `filter`, which must outlive the query.
auto predicate(const World& world, const QueryFilter& filter) {
    return [&world, &filter](physics::BodyHandle body) {
        return passes_filter(world, body, filter).first;
    };
}

}  // namespace

std::pair<bool, ScriptId> passes_filter(const World& world, physics::BodyHandle body,
                                        const QueryFilter& filter) {
    auto it = world.body_index.find(body);
    if (it == world.body_index.end()) return {false, 0};
    ScriptId id = it->second;
    // The entity is reported even when it is refused; 0 is returned above for an unindexed body.
    if (excluded(filter, id)) return {false, id};
    return {counts(world, id, filter), id};
}

bool line_of_sight(const World& world, schema::Vec3 from, schema::Vec3 to,
                   const QueryFilter& filter) {
    if (!finite(from) || !finite(to)) return false;
    schema::Vec3 delta{to.x - from.x, to.y - from.y, to.z - from.z};
    auto direction = normalised(delta);
    // Points that coincide have nothing between them, and without physics nothing can block. This
    // follows the finite check, so a NaN point gives false, not true.
    if (!direction || !world.physics) return true;
    // The ray ends at `to`, so bodies beyond it do not block: from {0, 0, 0} to {3, 4, 0} the
    // reach is 5.
    float reach = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    return !world.physics->cast_ray_filtered(from, *direction, reach, predicate(world, filter));
}

std::optional<RaycastHit> shape_cast(const World& world, const CastShape& shape,
                                     schema::Vec3 origin, schema::Vec3 direction,
                                     const QueryFilter& filter) {
    auto unit = normalised(direction);
    // NaN needs its own test because clamping does not remove it. An infinite reach is accepted
    // and becomes 2000, a negative one 0.
    if (!unit || !finite(origin) || std::isnan(filter.max_distance) || !world.physics) {
        return std::nullopt;
    }
    float reach = std::clamp(filter.max_distance, 0.0f, query_reach_limit);
    std::optional<physics::RayHit> hit;
    if (std::holds_alternative<RayQuery>(shape)) {
        hit = world.physics->cast_ray_filtered(origin, *unit, reach, predicate(world, filter));
    } else if (const auto* sphere = std::get_if<SphereQuery>(&shape)) {
        if (!valid_radius(sphere->radius)) return std::nullopt;
        // The radius is already at least 0 here; `abs` just turns -0.0 into 0.0.
        hit = world.physics->cast_shape(physics::BallShape{std::abs(sphere->radius)}, origin, *unit,
                                        reach, predicate(world, filter));
    } else {
        const auto& box = std::get<BoxQuery>(shape);
        // A negative half extent is refused here, whereas `overlap_box` raises it to 0.
        if (!valid_half_extents(box.half_extents)) return std::nullopt;
        hit = world.physics->cast_shape(physics::BoxShape{box.half_extents}, origin, *unit, reach,
                                        predicate(world, filter));
    }
    if (!hit) return std::nullopt;
    auto owner = world.body_index.find(hit->body);
    if (owner == world.body_index.end()) return std::nullopt;
    return RaycastHit{owner->second, hit->point, hit->normal, hit->distance};
}

std::vector<ScriptId> overlap_ids(const World& world, const OverlapShape& shape,
                                  schema::Vec3 centre, const QueryFilter& filter) {
    if (!finite(centre) || !world.physics) return {};
    physics::ShapeDesc desc;
    if (const auto* sphere = std::get_if<SphereQuery>(&shape)) {
        if (!valid_radius(sphere->radius)) return {};
        desc = physics::BallShape{std::abs(sphere->radius)};
    } else {
        const auto& box = std::get<BoxQuery>(shape);
        if (!valid_half_extents(box.half_extents)) return {};
        desc = physics::BoxShape{box.half_extents};
    }
    std::vector<ScriptId> ids;
    for (physics::BodyHandle body : world.physics->bodies_in_shape(desc, centre, schema::Quat{})) {
        if (auto [passes, id] = passes_filter(world, body, filter); passes) ids.push_back(id);
    }
    // Sorting brings the ids of an entity with several bodies together, so `unique` can drop the
    // repeats.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace morva::world
