/*
 * Resolves a player's team and permitted spawn points, taking the points from a walk over the
 * world and the team kind from the registry's known kinds. Folder and team each narrow the list
 * only while something remains.
 */
#include "morva/morva-world/spawning/spawn_points.h"

#include <utility>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/queries/world_ops.h"
#include "morva/morva-world/queries/world_walks.h"

namespace morva::world {

namespace {

using Point = std::pair<ScriptId, std::string>;

}  // namespace

std::string team_of(const World& world, ScriptId player) {
    auto kind = world.registry.known.team;
    // A registry without the team kind makes every player teamless, so the team step below is
    // skipped.
    if (!kind) return {};
    auto values = get_component(world, player, *kind);
    const std::string* team = values && !values->empty() ? values->front().as_str() : nullptr;
    return team ? *team : std::string();
}

std::vector<ScriptId> spawn_points_for(const World& world, ScriptId player) {
    std::vector<Point> all;
    // The walk holds the progress between calls, and the loop ends at the first empty result.
    SpawnPointWalk walk = spawn_point_walk(world);
    while (auto point = next_spawn_point(walk)) all.push_back(std::move(*point));
    std::vector<Point> candidates;
    auto entity = entity_by_id(world, player);
    if (const SpawnFolder* folder = entity ? world.store.get<SpawnFolder>(*entity) : nullptr) {
        for (const Point& p : all) {
            auto path = folder_of(world, p.first);
            if (path && path_in_folder(*path, folder->folder)) candidates.push_back(p);
        }
    }
    // Covers both a player without a spawn folder and a folder that holds no point.
    if (candidates.empty()) candidates = std::move(all);
    std::string team = team_of(world, player);
    if (!team.empty()) {
        auto same = team_spawn_ids(candidates, team);
        if (!same.empty()) return same;
    }
    auto open = team_spawn_ids(candidates, "");
    if (!open.empty()) return open;
    // Last resort: neither team lookup gave an id, so every candidate is returned, in walk order.
    std::vector<ScriptId> ids;
    for (const Point& p : candidates) ids.push_back(p.first);
    return ids;
}

}  // namespace morva::world
