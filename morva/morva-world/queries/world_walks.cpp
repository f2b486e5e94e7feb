/*
 * Each function here moves a cursor owned by the caller and returns the next entity, body or hit
 * that passes its tests. The cursor steps past a candidate before testing it, so a rejected one is
 * not tried again, and a call after the end gives none once more. The walks over id lists share
 * one helper that drops ids without a live entity. The walks over probes and block queries also
 * keep the current batch of results in the cursor and fetch another batch when it runs out.
 */
#include "morva/morva-world/queries/world_walks.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world {

namespace {

// The next live entity of the list, with its id.
std::optional<std::pair<ScriptId, ecs::Entity>> next_listed(IdListWalk& walk) {
    // For ids {4, 9, 7} where 9 has no live entity, the calls yield 4, then 7, then none.
    while (walk.next < walk.ids.size()) {
        const ScriptId id = walk.ids[walk.next++];
        if (auto entity = entity_by_id(*walk.world, id)) return std::pair{id, *entity};
    }
    return std::nullopt;
}

// The magnitude matters: a size of -4 gives a half size of 2. A negative half size would add to
// the distance that `box_distance` measures instead of reducing it.
std::optional<Vec3> part_half_sizes(const World& world, ecs::Entity entity) {
    const Part* part = world.store.get<Part>(entity);
    if (!part) return std::nullopt;
    return Vec3{std::fabs(part->size.x) * 0.5f, std::fabs(part->size.y) * 0.5f,
                std::fabs(part->size.z) * 0.5f};
}

}  // namespace

// The cursor holds an iterator into the world's own id map, so erasing the entry it stands on
// between two calls leaves it invalid.
SpawnPointWalk spawn_point_walk(const World& world) {
    return SpawnPointWalk{&world, world.script_ids.begin()};
}

std::optional<std::pair<ScriptId, std::string>> next_spawn_point(SpawnPointWalk& walk) {
    const World& world = *walk.world;
    while (walk.at != world.script_ids.end()) {
        const auto [id, entity] = *walk.at++;
        const SpawnPoint* point = world.store.get<SpawnPoint>(entity);
        if (point && !world.store.has<Disabled>(entity)) return std::pair{id, point->team};
    }
    return std::nullopt;
}

MoveModifierWalk move_modifier_walk(const World& world) {
    return MoveModifierWalk{holder_walk<MoveModifier>(world)};
}

std::optional<std::pair<ScriptId, MoveModifier>> next_move_modifier(MoveModifierWalk& walk) {
    HolderWalk& holders = walk.holders;
    while (holders.next < holders.entities.size()) {
        const ecs::Entity entity = holders.entities[holders.next++];
        const MoveModifier* modifier = holders.world->store.get<MoveModifier>(entity);
        // An entity that yields no component or no id is passed over, and the walk goes on.
        auto id = id_of_entity(*holders.world, entity);
        if (modifier && id) return std::pair{*id, *modifier};
    }
    return std::nullopt;
}

// The point is turned into the box's own frame, where the overshoot past each face is measured
// separately. With half sizes of 1 and a local point (4, 0, 5) the overshoots are 3, 0 and 4, so
// the distance is 5.
float box_distance(Vec3 point, const Transform& pose, Vec3 half) {
    const Vec3 d{point.x - pose.position.x, point.y - pose.position.y, point.z - pose.position.z};
    const Vec3 local = rotation::rotate_vector(rotation::rotation_inverse(pose.rotation), d);
    // The argument order matters: `std::max` returns its first argument when the comparison is
    // false, so a NaN stays NaN and later fails the reach test. Swapped, it would become 0 and
    // count as inside.
    auto outside = [](float v, float h) { return std::max(std::fabs(v) - h, 0.0f); };
    const float x = outside(local.x, half.x), y = outside(local.y, half.y),
                z = outside(local.z, half.z);
    return std::sqrt(x * x + y * y + z * z);
}

std::optional<std::pair<float, ScriptId>> next_box_in_reach(ReachWalk& walk,
                                                            BoxHalfSizes half_sizes) {
    const World& world = *walk.list.world;
    while (auto listed = next_listed(walk.list)) {
        const auto [id, entity] = *listed;
        const Transform* pose = world.store.get<Transform>(entity);
        // A value in `half` also proves that `pose` is not null, which the distance call below
        // relies on.
        const auto half = pose ? half_sizes(world, entity) : std::nullopt;
        if (!half) continue;
        const float d = box_distance(walk.point, *pose, *half);
        // Matches come in list order, not by distance; a caller that wants the nearest box has to
        // drain the walk and compare.
        if (d <= box_reach) return std::pair{d, id};
    }
    return std::nullopt;
}

std::optional<std::pair<float, ScriptId>> next_part_in_reach(ReachWalk& walk) {
    return next_box_in_reach(walk, part_half_sizes);
}

std::optional<Rider> next_rider_of(RiderWalk& walk) {
    while (auto listed = next_listed(walk.list)) {
        const Seat* seat = walk.list.world->store.get<Seat>(listed->second);
        if (seat && seat->vehicle == walk.vehicle) return Rider{listed->first, *seat};
    }
    return std::nullopt;
}

std::optional<std::pair<ScriptId, Vec3>> next_unseated_body(IdListWalk& walk) {
    while (auto listed = next_listed(walk)) {
        const auto [id, entity] = *listed;
        const PlayerBody* body = walk.world->store.get<PlayerBody>(entity);
        if (body && !walk.world->store.has<Seat>(entity)) return std::pair{id, body->position};
    }
    return std::nullopt;
}

// Bodies left over from the last probe are handed out before the next offset is tried. If the
// first offset meets a fixed body and a dynamic one, the first call returns the fixed body and the
// second drops the dynamic one, then probes the second offset. Without physics the cursor does not
// move.
std::optional<physics::BodyHandle> next_blocking_body(BlockingWalk& walk) {
    const World& world = *walk.world;
    if (!world.physics) return std::nullopt;
    for (;;) {
        while (walk.next_found < walk.found.size()) {
            const physics::BodyHandle body = walk.found[walk.next_found++];
            if (is_fixed_part_body(world, body)) return body;
        }
        if (walk.next_offset >= walk.offsets.size()) return std::nullopt;
        const Vec3 o = walk.offsets[walk.next_offset++];
        const Vec3 at{walk.base.x + o.x, walk.base.y + o.y, walk.base.z + o.z};
        walk.found = world.physics->bodies_in_shape(walk.shape, at, Quat{});
        // This index belongs to the list just replaced; left as it was, it would skip the first
        // bodies of the new probe.
        walk.next_found = 0;
    }
}

// The returned rule points into the world's block list, so it must not be used after that list
// changes.
std::optional<std::pair<KindIndex, const blocks::MirrorRule*>> next_named_component(
    NamedComponentWalk& walk) {
    const World& world = *walk.world;
    while (walk.block < world.blocks.size()) {
        const auto& entries = world.blocks[walk.block].descriptor.mirror_rules;
        while (walk.entry < entries.size()) {
            const blocks::MirrorRule& entry = entries[walk.entry++];
            if (auto kind = component_by_name(world.registry, entry.component)) {
                return std::pair{*kind, &entry};
            }
        }
        ++walk.block;
        // Entries are counted per block, so the count restarts with each block.
        walk.entry = 0;
    }
    return std::nullopt;
}

std::optional<physics::BodyHandle> part_hit_body(const World& world, Vec3 reference,
                                                 ScriptId entity, Vec3 point) {
    auto found = entity_by_id(world, entity);
    const PartBody* body = found ? world.store.get<PartBody>(*found) : nullptr;
    if (!body) return std::nullopt;
    float reach = 20.0f;
    if (const Part* part = world.store.get<Part>(*found)) {
        const Vec3& s = part->size;
        reach += std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z) / 2;
    }
    const Vec3 d{point.x - reference.x, point.y - reference.y, point.z - reference.z};
    // Written as a negated `<=` so that a NaN distance is refused; a plain `>` would let it
    // through. For a part of size (6, 0, 8) the diagonal is 10 and the reach 25.
    if (!(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= reach)) return std::nullopt;
    return body->body;
}

std::optional<AcceptedHit> next_accepted_hit(AcceptedHitWalk& walk) {
    const World& world = *walk.world;
    for (;;) {
        // Taken anew on each pass, because a span over `queried` goes stale once that vector is
        // refilled.
        std::span<const blocks::PartPose> hits;
        if (walk.stage == 0) {
            hits = walk.leading;
        } else if (walk.stage == 1) {
            hits = walk.queried;
        } else if (walk.stage == 2) {
            hits = walk.trailing;
        } else {
            return std::nullopt;
        }
        while (walk.next < hits.size()) {
            const blocks::PartPose& hit = hits[walk.next++];
            if (auto body = part_hit_body(world, walk.reference, hit.body, hit.position)) {
                return AcceptedHit{hit, *body};
            }
        }
        walk.next = 0;
        if (walk.stage == 1) {
            // The next block entry that has a pose query gives the next list.
            walk.queried.clear();
            // The search stops at the first block that has a query, even if that query returns
            // nothing.
            while (walk.block < world.blocks.size()) {
                const auto& query = world.blocks[walk.block++].descriptor.poses_at;
                if (query) {
                    walk.queried = query(world, walk.parameter);
                    break;
                }
            }
            // Stage 1 goes on while there is a batch to filter or a block left to ask. If the last
            // block returns hits, this pass keeps the stage; the next one filters them, finds no
            // further block and moves on to the trailing hits.
            if (!walk.queried.empty() || walk.block < world.blocks.size()) continue;
        }
        ++walk.stage;
    }
}

}  // namespace morva::world
