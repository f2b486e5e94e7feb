#include "morva/morva-blocks/blocks/places/reads/places_scene_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/places/places_settings.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {

namespace {

// The box of the placed entities (those with a Transform) of a base: each part counts with its
// rotated size, any other entity as its position. None when no entity of the base is placed.
std::optional<Bounds> base_box(const world::World& world, std::span<const world::ScriptId> base) {
    std::optional<Bounds> box;
    for (world::ScriptId id : base) {
        const auto entity = world::entity_by_id(world, id);
        const auto* transform = entity ? world.store.get<world::Transform>(*entity) : nullptr;
        if (transform == nullptr) continue;
        world::Vec3 half{};
        if (const auto* part = world.store.get<world::Part>(*entity)) {
            // The half extents of the turned box: each turned axis adds its reach per world axis.
            const world::Vec3 axes[] = {
                {part->size.x / 2, 0, 0}, {0, part->size.y / 2, 0}, {0, 0, part->size.z / 2}};
            for (const world::Vec3& axis : axes) {
                const world::Vec3 turned = rotation::rotate_vector(transform->rotation, axis);
                half.x += std::fabs(turned.x);
                half.y += std::fabs(turned.y);
                half.z += std::fabs(turned.z);
            }
        }
        const world::Vec3& at = transform->position;
        const world::Vec3 low{at.x - half.x, at.y - half.y, at.z - half.z};
        const world::Vec3 high{at.x + half.x, at.y + half.y, at.z + half.z};
        if (!box) {
            box.emplace(low, high);
            continue;
        }
        box->first = {std::min(box->first.x, low.x), std::min(box->first.y, low.y),
                      std::min(box->first.z, low.z)};
        box->second = {std::max(box->second.x, high.x), std::max(box->second.y, high.y),
                       std::max(box->second.z, high.z)};
    }
    return box;
}

}  // namespace

void check_places_scene(const world::World& world, const BlockConfig& places, SceneFindings& out) {
    const std::string path = "blocks.places.private";
    const PlacesSettings settings = places_settings_table().read(places.settings);
    const std::string_view folder = settings.private_folder;
    if (folder.empty()) {
        out.errors.push_back({path, "name the scene folder each player gets a copy of"});
        return;
    }
    if (find_config(world.blocks, "rpg")) {
        out.errors.push_back({path,
                              "private places can't be used with RPG maps yet; name a scene "
                              "folder in a game without maps"});
        return;
    }
    std::vector<world::ScriptId> base;
    for (world::ScriptId id : world::ids_in_folder(world, folder)) {
        if (!world::is_player(world, id).first) base.push_back(id);
    }
    const auto box = base_box(world, base);
    if (!box || base.empty()) {
        out.errors.push_back({path, fmt::format("no placed entity is in folder \"{}\"", folder)});
        return;
    }
    const double x = double(box->second.x) - box->first.x;
    const double y = double(box->second.y) - box->first.y;
    const double z = double(box->second.z) - box->first.z;
    if (std::max({x, y, z}) > widest_base) {
        out.errors.push_back(
            {path,
             fmt::format("folder \"{}\" is {:.0f} x {:.0f} x {:.0f} m; a base is at most {} m "
                         "across",
                         folder, x, y, z, widest_base)});
    }
    // Every player's base is a copy of the folder with room for its pieces, its NPCs and the
    // owner; the lobby is the rest of the scene.
    const std::int64_t n = static_cast<std::int64_t>(base.size());
    const std::int64_t pieces = settings.max_pieces;
    const std::int64_t npcs = settings.max_npcs;
    const std::int64_t per_base = n + pieces + npcs + 1;
    const std::int64_t lobby =
        std::max<std::int64_t>(static_cast<std::int64_t>(world.script_ids.size()) - n, 0);
    const std::int64_t need = per_base * std::int64_t{world.max_players} + lobby;
    if (need > place_entity_budget) {
        out.errors.push_back(
            {path,
             fmt::format("{} players' bases of {} entities, {} pieces and {} NPCs each, with "
                         "the lobby's {}, need {} entities; a world holds {} beside the "
                         "lobby's spawns: lower max_pieces, max_npcs or max_players",
                         world.max_players, n, pieces, npcs, lobby, need, place_entity_budget)});
    }
}

}  // namespace morva::blocks
