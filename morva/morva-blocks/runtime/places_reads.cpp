/*
 * Measures a world for the places code: block settings by position, boxes around entities, and how
 * full a base is. The layout of a base is built from the other two reads, taking its box from the
 * folder's entities and its grid from the settings. Nothing is cached, so each call sees the world
 * as it is then and pays for walking the entities again.
 */
#include "morva/morva-blocks/runtime/places_reads.h"

#include <algorithm>
#include <cmath>

#include "lib/base/float_narrow.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// A value that is missing or not an integer gives the default; a float is not converted.
std::int64_t int_at(std::span<const Value> settings, std::size_t i, std::int64_t otherwise) {
    const std::int64_t* v = i < settings.size() ? settings[i].as_int() : nullptr;
    return v ? *v : otherwise;
}

// The faces belong to the box, so a point exactly on a boundary is inside.
bool in_box(const world::Base& base, schema::Vec3 p) {
    return p.x >= base.min.x && p.x <= base.max.x && p.y >= base.min.y && p.y <= base.max.y &&
           p.z >= base.min.z && p.z <= base.max.z;
}

}  // namespace

// Settings are read by position, so the indices here must follow the order in which the block
// declares them. Each is checked for presence and type on its own, and a short list leaves the
// rest at their defaults.
PlacesSettings places_settings(const world::World& world) {
    PlacesSettings s;
    const std::span<const Value> settings = world::block_settings(world, "places");
    if (settings.size() > 0 && settings[0].as_str()) s.private_folder = *settings[0].as_str();
    if (settings.size() > 1 && settings[1].as_enum()) s.start_lobby = settings[1].as_enum()->index == 1;
    s.max_pieces = int_at(settings, 2, 100);
    s.max_npcs = int_at(settings, 3, 16);
    s.max_visitors = int_at(settings, 4, 4);
    if (settings.size() > 5) {
        if (const double* g = settings[5].as_float()) {
            s.grid = base::narrow_to_f32(*g);
        } else if (const std::int64_t* g = settings[5].as_int()) {
            s.grid = base::narrow_to_f32(static_cast<double>(*g));
        }
    }
    return s;
}

std::optional<Bounds> placed_bounds(const world::World& world, std::span<const ScriptId> ids) {
    auto part = world::component_by_name(world.registry, "Part");
    std::optional<Bounds> box;
    for (const ScriptId id : ids) {
        auto t = world::transform_of(world, id);
        if (!t) continue;
        float half = 0;
        if (part) {
            if (auto values = world::get_component(world, id, *part); values && values->size() > 1) {
                if (const schema::Vec3* size = (*values)[1].as_vec3()) {
                    // Half the diagonal covers the part however it is turned. A size of 2, 3, 6
                    // has a diagonal of 7, so at x = 10 the box runs from 6.5 to 13.5.
                    half = std::sqrt(size->x * size->x + size->y * size->y + size->z * size->z) / 2;
                }
            }
        }
        const schema::Vec3 p = t->position;
        const schema::Vec3 lo{p.x - half, p.y - half, p.z - half}, hi{p.x + half, p.y + half, p.z + half};
        // The first placed entity sets the box outright; starting from a zero box would wrongly
        // pull the world's origin into it.
        if (!box) {
            box = Bounds{lo, hi};
            continue;
        }
        box->first = {std::min(box->first.x, lo.x), std::min(box->first.y, lo.y), std::min(box->first.z, lo.z)};
        box->second = {std::max(box->second.x, hi.x), std::max(box->second.y, hi.y), std::max(box->second.z, hi.z)};
    }
    return box;
}

std::optional<BaseLayout> base_layout(const world::World& world, std::string_view folder) {
    std::vector<ScriptId> ids;
    for (const ScriptId id : world::ids_in_folder(world, folder)) {
        if (!world::is_player(world, id).first) ids.push_back(id);
    }
    auto box = placed_bounds(world, ids);
    if (!box) return std::nullopt;
    BaseLayout layout{*box, box->second.x, places_settings(world).grid};
    // Unlike the folder's box, this pass filters nobody out, so a player standing far out in x
    // also pushes the origin further.
    if (auto all = placed_bounds(world, world::all_entity_ids(world))) {
        layout.origin_x = std::max(layout.origin_x, all->second.x);
    }
    return layout;
}

bool base_cap_reached(const world::World& world, schema::Vec3 point, std::string_view kind,
                      std::int64_t cap) {
    auto base = world::base_at_point(world, point);
    auto index = world::component_by_name(world.registry, kind);
    if (!base || !index) return false;
    // Checked before counting, since the count below compares only after finding an entity and
    // would miss a cap of 0 in an empty base.
    if (cap <= 0) return true;
    const world::KindIndex kinds[] = {*index};
    std::int64_t inside = 0;
    for (const ScriptId id : world::query_ids(world, kinds)) {
        auto t = world::transform_of(world, id);
        // Counting stops as soon as the cap is met: with a cap of 2 the second entity inside ends
        // the loop. Entities without a transform are not counted.
        if (t && in_box(*base, t->position) && ++inside >= cap) return true;
    }
    return false;
}

}  // namespace morva::blocks
