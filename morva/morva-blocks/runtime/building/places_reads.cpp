/*
 * Measures the space that entities take up and checks how full a base is. placed_bounds boxes a
 * set of entities; base_layout calls it once for a folder and once for the whole world to find how
 * far things reach along x. base_cap_reached is separate and counts entities of one kind inside
 * the base around a point.
 */
#include "morva/morva-blocks/runtime/building/places_reads.h"

#include <algorithm>
#include <cmath>

#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/part/part_block.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Both ends are inclusive, so a point lying exactly on a face counts as inside.
bool in_box(const world::Base& base, schema::Vec3 p) {
    return p.x >= base.min.x && p.x <= base.max.x && p.y >= base.min.y && p.y <= base.max.y &&
           p.z >= base.min.z && p.z <= base.max.z;
}

}  // namespace

std::optional<Bounds> placed_bounds(const world::World& world, std::span<const ScriptId> ids) {
    const PlacesContext* c = places_context(world);
    // The world's Part kind, read in place from the context.
    const world::KindIndex* part = c && c->part ? &*c->part : nullptr;
    std::optional<Bounds> box;
    for (const ScriptId id : ids) {
        auto t = world::transform_of(world, id);
        if (!t) continue;
        // Stays 0 for an entity without a Part, which then counts as a bare point.
        float half = 0;
        if (part) {
            if (auto values = world::get_component(world, id, *part)) {
                const schema::Vec3 size = field_of(*values, &PartRecord::size);
                // Half the diagonal is used on every axis, so the part's rotation need not be
                // read: a size of {2, 4, 4} gives sqrt(36) / 2 = 3.
                half = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z) / 2;
            }
        }
        const schema::Vec3 p = t->position;
        const schema::Vec3 lo{p.x - half, p.y - half, p.z - half}, hi{p.x + half, p.y + half, p.z + half};
        // The first entity with a transform starts the box; growing one from zeros would pull it
        // towards the origin.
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
        // Players standing in the folder must not stretch its box, though the world-wide pass
        // below does include them.
        if (!world::is_player(world, id).first) ids.push_back(id);
    }
    auto box = placed_bounds(world, ids);
    if (!box) return std::nullopt;
    BaseLayout layout{*box, box->second.x, places_settings(world).grid};
    if (auto all = placed_bounds(world, world::all_entity_ids(world))) {
        // If the folder ends at x = 10 and something elsewhere reaches 25, the origin becomes 25.
        layout.origin_x = std::max(layout.origin_x, all->second.x);
    }
    return layout;
}

bool base_cap_reached(const world::World& world, schema::Vec3 point,
                      std::optional<world::KindIndex> kind, std::int64_t cap) {
    auto base = world::base_at_point(world, point);
    // Comes before the cap test, so a point outside the bases or a missing kind gives false even
    // for a cap of 0.
    if (!base || !kind) return false;
    if (cap <= 0) return true;
    const world::KindIndex kinds[] = {*kind};
    std::int64_t inside = 0;
    for (const ScriptId id : world::query_ids(world, kinds)) {
        auto t = world::transform_of(world, id);
        // The count rises for entities inside the box alone, and the loop stops at the cap: with a
        // cap of 3, the third match returns.
        if (t && in_box(*base, t->position) && ++inside >= cap) return true;
    }
    return false;
}

}  // namespace morva::blocks
