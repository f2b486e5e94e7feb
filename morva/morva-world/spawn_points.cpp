/*
 * Finds a player's permitted spawn points in stages: it collects the enabled points with their
 * team text, narrows them by the player's spawn folder, then picks by team. A stage that would
 * leave nothing gives way to a wider choice, so the result is empty only when the world has no
 * enabled point.
 */
#include "morva/morva-world/spawn_points.h"

#include <utility>

#include "morva/morva-world/engine_components.h"
#include "morva/morva-world/entities.h"
#include "morva/morva-world/folders.h"

namespace morva::world {

namespace {

using Point = std::pair<ScriptId, std::string>;

// Keeps the order of `points`, so ids that come in ascending go out ascending.
std::vector<ScriptId> ids_where(const std::vector<Point>& points, auto keep) {
    std::vector<ScriptId> ids;
    for (const auto& [id, team] : points) {
        if (keep(team)) ids.push_back(id);
    }
    return ids;
}

}  // namespace

std::string team_of(const World& world, ScriptId player) {
    auto kind = component_by_name(world.registry, "Team");
    if (!kind) return {};
    auto values = get_component(world, player, *kind);
    // `team` points into `values`, so the text is copied out before `values` ends.
    const std::string* team = values && !values->empty() ? values->front().as_str() : nullptr;
    return team ? *team : std::string();
}

std::vector<ScriptId> spawn_points_for(const World& world, ScriptId player) {
    std::vector<Point> all;
    for (const auto& [id, entity] : world.script_ids) {
        const SpawnPoint* point = world.store.get<SpawnPoint>(entity);
        if (point && !world.store.has<Disabled>(entity)) all.emplace_back(id, point->team);
    }
    std::vector<Point> candidates;
    auto entity = entity_by_id(world, player);
    if (const SpawnFolder* folder = entity ? world.store.get<SpawnFolder>(*entity) : nullptr) {
        for (const Point& p : all) {
            auto path = folder_of(world, p.first);
            if (path && path_in_folder(*path, folder->folder)) candidates.push_back(p);
        }
    }
    // An empty folder does not block spawning. `all` is moved from here and must not be read
    // afterwards.
    if (candidates.empty()) candidates = std::move(all);
    std::string team = team_of(world, player);
    if (!team.empty()) {
        auto same = ids_where(candidates, [&](const std::string& t) { return t == team; });
        if (!same.empty()) return same;
    }
    auto open = ids_where(candidates, [](const std::string& t) { return t.empty(); });
    if (!open.empty()) return open;
    // Reached when the candidates all belong to teams other than the player's; they then all
    // serve.
    return ids_where(candidates, [](const std::string&) { return true; });
}

}  // namespace morva::world
