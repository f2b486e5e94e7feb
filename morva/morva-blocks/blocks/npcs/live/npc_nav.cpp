/*
 * Turns the world's solid parts into walkable grids, one per base key, and answers path and
 * nearest-point requests from them. A request first brings the grids up to date: the parts' boxes
 * are gathered by key and compared with the list each grid was last made from, and only grids
 * whose boxes differ are touched. It then picks a grid by the base key of its own point and
 * searches that one alone. Grids, budget and working lists live in the `Nav` resource, so requests
 * share and overwrite them.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-nav/search.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/engine_work.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {

using world::World;

namespace {

// The body variant of a dynamic part.
constexpr std::uint16_t body_dynamic = 2;
// A character's feet lie this far below its body position (m).
constexpr float feet_below = 0.9f;

// Both the filing of parts and the choice of a request's grid go through this lookup; the two must
// agree, or a request would search a grid that lacks the parts around it.
std::optional<std::uint32_t> base_key(const World& world, schema::Vec3 point) {
    const std::optional<world::Base> base = world::base_at_point(world, point);
    if (!base) return std::nullopt;
    return base->slot;
}

using Group = std::vector<std::pair<std::uint32_t, nav::Box>>;

// The solid parts' boxes by base key, each in ascending id order, into the kept groups: every
// group is emptied first, so a key with an empty group has no solid parts now.
void collect_parts(const World& world, std::map<std::optional<std::uint32_t>, Group>& groups) {
    // Emptying the groups instead of the map keeps their room, and an emptied group is what tells
    // `refresh_nav` to drop that base's grid.
    for (auto& [key, group] : groups) group.clear();
    const auto* parts = world.store.pool<world::Part>();
    const auto* transforms = world.store.pool<world::Transform>();
    // Without either pool there can be no solid part, so the groups stay empty and the refresh
    // drops the grids.
    if (!parts || !transforms) return;
    const std::optional<world::KindIndex> lift = world::kind_of(world, &NpcsContext::lift);
    const bool any_bases = world::world_bases(world) != nullptr;
    Group* outside = nullptr;
    // Live ids in ascending order, so every group comes out ordered by id.
    for (const auto& [id, entity] : world.script_ids) {
        const world::Part* part = parts->find(entity);
        if (!part || part->body == body_dynamic || !part->collide) continue;
        const world::Transform* transform = transforms->find(entity);
        if (!transform) continue;
        if (lift && world::has_component(world, id, *lift)) continue;
        const PartBox box = part_box(*part, *transform);
        // In a world without bases each part belongs outside, so the point lookup is skipped. The
        // pointer stays good while the loop runs because a `std::map` does not move its elements.
        if (!any_bases) {
            if (!outside) {
                outside = &groups[std::nullopt];
                outside->reserve(parts->size());
            }
            outside->emplace_back(id, box.box);
            continue;
        }
        // A part is filed whole under the base holding its position, even when its box reaches
        // past that base.
        groups[base_key(world, box.position)].emplace_back(id, box.box);
    }
}

// Exact comparison of all six floats; a NaN compares unequal.
bool same_box(const nav::Box& a, const nav::Box& b) {
    for (std::size_t i = 0; i < 6; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

void grow(std::optional<nav::Box>& changed, const nav::Box& b) {
    if (!changed) {
        changed = b;
        return;
    }
    // `fmin` and `fmax` answer the other operand when one is NaN, so a NaN side cannot wipe out a
    // bound already gathered.
    for (std::size_t i = 0; i < 3; ++i) (*changed)[i] = std::fmin((*changed)[i], b[i]);
    for (std::size_t i = 3; i < 6; ++i) (*changed)[i] = std::fmax((*changed)[i], b[i]);
}

// The smallest box holding the old place of every gone or changed part and the new place of
// every new or changed one; none when the two lists are equal.
std::optional<nav::Box> changed_box(const Group& old_parts, const Group& new_parts) {
    std::optional<nav::Box> changed;
    std::size_t i = 0, j = 0;
    // Walks both lists in step, which needs both in ascending id order. With old ids 3, 5, 9 and
    // new ids 3, 7, 9, the 3s are compared, 5 is taken as gone, 7 as new, then the 9s are
    // compared.
    while (i < old_parts.size() || j < new_parts.size()) {
        // The size tests come before the ids are read, so neither list is read past its end once
        // the other still has entries.
        if (j == new_parts.size() ||
            (i < old_parts.size() && old_parts[i].first < new_parts[j].first)) {
            grow(changed, old_parts[i++].second);
        } else if (i == old_parts.size() || new_parts[j].first < old_parts[i].first) {
            grow(changed, new_parts[j++].second);
        } else {
            if (!same_box(old_parts[i].second, new_parts[j].second)) {
                // A moved part counts at both places: cells it left may have opened and cells it
                // entered may be blocked.
                grow(changed, old_parts[i].second);
                grow(changed, new_parts[j].second);
            }
            ++i, ++j;
        }
    }
    return changed;
}

// The group's boxes in id order, into the kept list.
std::span<const nav::Box> boxes_of(const Group& group, std::vector<nav::Box>& boxes) {
    // The returned span looks into this kept list and holds only until the next call fills it
    // again.
    boxes.clear();
    for (const auto& [id, box] : group) boxes.push_back(box);
    return boxes;
}

Nav& nav_of(World& world) { return world.store.resource_or_insert<Nav>(); }

// Names the grids' work for `EngineWork`.
constexpr char grids_work = 0;

}  // namespace

PartBox part_box(const world::Part& part, const world::Transform& transform) {
    // Sides count by magnitude. A sphere sized (-2, 1, 4) becomes 4 on every axis, and a cylinder
    // of that size becomes (4, 1, 4).
    schema::Vec3 size{std::fabs(part.size.x), std::fabs(part.size.y), std::fabs(part.size.z)};
    const world::PartShape shape = world::part_shape(part.shape);
    if (shape == world::PartShape::sphere) {
        const float side = std::fmax(size.x, std::fmax(size.y, size.z));
        size = {side, side, side};
    } else if (shape == world::PartShape::cylinder || shape == world::PartShape::cone ||
               shape == world::PartShape::torus) {
        const float side = std::fmax(size.x, size.z);
        size.x = side;
        size.z = side;
    }
    const schema::Quat& q = transform.rotation;
    // Most parts stand unturned: the identity needs no normalising or turning.
    if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1) {
        const schema::Vec3& p = transform.position;
        const schema::Vec3 h{size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
        return PartBox{p,
                       nav::Box{p.x - h.x, p.y - h.y, p.z - h.z, p.x + h.x, p.y + h.y, p.z + h.z}};
    }
    const schema::Quat rotation =
        rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w).value_or(schema::Quat{});
    const schema::Vec3 axes[3] = {rotation::rotate_vector(rotation, {size.x * 0.5f, 0, 0}),
                                  rotation::rotate_vector(rotation, {0, size.y * 0.5f, 0}),
                                  rotation::rotate_vector(rotation, {0, 0, size.z * 0.5f})};
    schema::Vec3 half{0, 0, 0};
    // Summing the absolute parts of the three turned half-axes gives the half-extents of the
    // upright box around the turned one. A 4 by 1 by 2 block turned 90 degrees about y has
    // half-extents (1, 0.5, 2).
    for (const schema::Vec3& a : axes) {
        half.x += std::fabs(a.x);
        half.y += std::fabs(a.y);
        half.z += std::fabs(a.z);
    }
    const schema::Vec3& p = transform.position;
    return PartBox{p, nav::Box{p.x - half.x, p.y - half.y, p.z - half.z, p.x + half.x, p.y + half.y,
                               p.z + half.z}};
}

// Applies none of the filters of `collect_parts`, so dynamic, non-colliding and lift parts get a
// box here too.
std::optional<PartBox> part_box_of(const World& world, world::ScriptId id) {
    const auto entity = world.script_ids.find(id);
    if (entity == world.script_ids.end()) return std::nullopt;
    const world::Part* part = world.store.get<world::Part>(entity->second);
    const world::Transform* transform = world.store.get<world::Transform>(entity->second);
    if (!part || !transform) return std::nullopt;
    return part_box(*part, *transform);
}

// Only forgets the tick of the last refresh; the grids stay as they are until a request refreshes
// them. Without a `Nav` there is nothing to forget, since the first request refreshes anyway.
void mark_nav_stale(World& world) {
    if (Nav* nav = world.store.resource_mut<Nav>()) nav->refreshed_tick.reset();
}

void refresh_nav(World& world) {
    Nav* existing = world.store.resource_mut<Nav>();
    // An empty `refreshed_tick` equals no tick, so a stale mark always gets past this test. Parts
    // changed after the tick's refresh stay unseen until the next tick or a mark.
    if (existing && existing->refreshed_tick == world.tick) return;
    Nav& nav = nav_of(world);
    std::map<std::optional<std::uint32_t>, Group>& groups = nav.collected;
    collect_parts(world, groups);
    nav.refreshed_tick = world.tick;
    std::erase_if(nav.bases, [&](const auto& entry) {
        const auto group = groups.find(entry.first);
        return group == groups.end() || group->second.empty();
    });
    // Building and refreshing the grids is the engine's work, even inside a script's call.
    std::optional<world::EngineWork> work;
    for (auto& [key, group] : groups) {
        if (group.empty()) continue;
        const auto found = nav.bases.find(key);
        if (found == nav.bases.end()) {
            // Opened at the first grid that needs work and held until the function returns, so a
            // refresh that finds nothing changed opens none.
            if (!work) work.emplace(world, &grids_work);
            // The new entry keeps its own copy of the group as the list the next refresh compares
            // against.
            BaseNav& base = nav.bases.emplace(key, BaseNav{{}, group}).first->second;
            nav::rebuild_nav_grid(base.grid, boxes_of(group, nav.boxes), nav.grid_room);
            // The search's room for the new grid is made here too, not in the first search.
            nav::reserve_search_room(base.grid);
            continue;
        }
        const std::optional<nav::Box> changed = changed_box(found->second.parts, group);
        if (!changed) continue;
        if (!work) work.emplace(world, &grids_work);
        nav::update_nav_grid(found->second.grid, boxes_of(group, nav.boxes), *changed,
                             nav.grid_room);
        nav::reserve_search_room(found->second.grid);
        // The base's former list stays here as room for the next refresh.
        found->second.parts.swap(group);
    }
    // A base gone for good gives up its room.
    std::erase_if(groups, [&](const auto& entry) { return !nav.bases.contains(entry.first); });
}

PathAnswer find_npc_path(World& world, nav::Point start, nav::Point goal, bool limited) {
    std::vector<nav::Point> points;
    switch (find_npc_path_into(world, start, goal, limited, points)) {
        case PathFound::path:
            return NavPath{std::move(points)};
        case PathFound::none:
            return NoPath{};
        case PathFound::busy:
            break;
    }
    return Busy{};
}

PathFound find_npc_path_into(World& world, nav::Point start, nav::Point goal, bool limited,
                             std::vector<nav::Point>& out) {
    out.clear();
    refresh_nav(world);
    Nav& nav = nav_of(world);
    if (limited) {
        // The first limited request of a tick resets the count, so nothing has to run at the
        // tick's start. The eighth raises it to 8 and the ninth is turned away. Unlimited requests
        // neither read nor raise it.
        if (nav.budget_tick != world.tick) {
            nav.budget_tick = world.tick;
            nav.searches = 0;
        } else if (nav.searches >= nav_searches_per_tick) {
            return PathFound::busy;
        }
        // Counted before the start is looked at, so a limited request that ends without a grid
        // still uses up one of the tick's searches.
        ++nav.searches;
    }
    if (!std::isfinite(start[0]) || !std::isfinite(start[1]) || !std::isfinite(start[2]))
        return PathFound::none;
    const auto found = nav.bases.find(base_key(world, {start[0], start[1], start[2]}));
    if (found == nav.bases.end()) return PathFound::none;
    // The base was chosen by the body position; only the search begins at the feet. A body at y
    // 10.9 starts from y 10.
    const nav::Point feet{start[0], start[1] - feet_below, start[2]};
    return nav::grid_path_into(found->second.grid, feet, goal, nav.room, out) ? PathFound::path
                                                                               : PathFound::none;
}

// Takes nothing from the search budget and uses the point as given, without lowering it to the
// feet.
std::optional<nav::Point> nearest_walkable_point(World& world, nav::Point point, float radius) {
    refresh_nav(world);
    const Nav& nav = nav_of(world);
    const auto found = nav.bases.find(base_key(world, {point[0], point[1], point[2]}));
    if (found == nav.bases.end()) return std::nullopt;
    return nav::nearest_grid_point(found->second.grid, point, radius);
}

// Neither refreshes nor creates the resource, so the grids read through it may date from an
// earlier tick.
const Nav* world_nav(const World& world) { return world.store.resource<Nav>(); }

std::optional<std::uint32_t> nav_base_key(const World& world, schema::Vec3 point) {
    return base_key(world, point);
}

// The pointer leads into the `Nav` resource: a later refresh may change the grid in place, or
// remove it once the base has no solid parts, so it should not be kept across requests.
const nav::NavGrid* base_grid(World& world, std::optional<std::uint32_t> key) {
    refresh_nav(world);
    const Nav& nav = nav_of(world);
    const auto found = nav.bases.find(key);
    return found == nav.bases.end() ? nullptr : &found->second.grid;
}

}  // namespace morva::blocks
