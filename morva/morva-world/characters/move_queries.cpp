/*
 * Works out what around a character bears on its move. move_modifiers_into gathers the modifiers,
 * touching_ids lists the entities in contact, and modifiers_for_player filters the first with the
 * help of the second. Volumes are tested by whether a point lies in a part's turned box, and the
 * same box gives the height of the surface. The functions only read the world; results go into
 * return values or the caller's buffers.
 */
#include "morva/morva-world/characters/move_queries.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/queries/world_walks.h"

namespace morva::world {

namespace {

// Each shape grows through the sizes that move its surface outwards; a capsule needs only its
// radius, which also pushes out its round ends. A shape of no listed kind grows by its border
// radius.
physics::ShapeDesc grown(const physics::ShapeDesc& shape, float by) {
    physics::ShapeDesc out = shape;
    std::visit(
        [by](auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, physics::CapsuleShape>) {
                s.radius += by;
            } else if constexpr (std::is_same_v<S, physics::BoxShape>) {
                s.half_extents = {s.half_extents.x + by, s.half_extents.y + by,
                                  s.half_extents.z + by};
            } else if constexpr (std::is_same_v<S, physics::BallShape>) {
                s.radius += by;
            } else if constexpr (std::is_same_v<S, physics::CylinderShape>) {
                s.half_height += by;
                s.radius += by;
            } else {
                s.border_radius += by;
            }
        },
        out);
    return out;
}

// The point in the box's own frame, when inside (boundary included).
bool inside_box(const Transform& t, const Part& part, Vec3 p) {
    Vec3 d{p.x - t.position.x, p.y - t.position.y, p.z - t.position.z};
    // Turning the offset back by the part's rotation lets a tilted box be tested against plain
    // half sizes. A point on a face counts as inside.
    Vec3 local = rotation::rotate_vector(rotation::rotation_inverse(t.rotation), d);
    Vec3 h{std::fabs(part.size.x) * 0.5f, std::fabs(part.size.y) * 0.5f,
           std::fabs(part.size.z) * 0.5f};
    return !(std::fabs(local.z) > h.z || std::fabs(local.x) > h.x || std::fabs(local.y) > h.y);
}

// Height of the top face's plane at the x and z of `p`, not cut off at the face's edges. With the
// face centre at (0, 5, 0) and the normal (0.6, 0.8, 0), a point at x = 4 gets 5 − 4 × 0.6 / 0.8 =
// 2.
float top_surface(const Transform& t, const Part& part, Vec3 p) {
    float halves[3] = {std::fabs(part.size.x) * 0.5f, std::fabs(part.size.y) * 0.5f,
                       std::fabs(part.size.z) * 0.5f};
    auto [n, axis] = upmost_axis(t.rotation);
    float h = halves[axis];
    Vec3 q{t.position.x + n.x * h, t.position.y + n.y * h, t.position.z + n.z * h};
    // For a unit rotation the upmost axis has a y of at least about 0.577, so the floor of 0.001
    // matters only for other values.
    return q.y - ((p.x - q.x) * n.x + (p.z - q.z) * n.z) / std::max(n.y, 0.001f);
}

}  // namespace

std::pair<Vec3, int> upmost_axis(Quat rotation) {
    Vec3 axes[3] = {rotation::rotate_vector(rotation, {1, 0, 0}),
                    rotation::rotate_vector(rotation, {0, 1, 0}),
                    rotation::rotate_vector(rotation, {0, 0, 1})};
    // An axis stays against the next only when its y is strictly greater.
    int best = std::fabs(axes[0].y) > std::fabs(axes[1].y) ? 0 : 1;
    if (!(std::fabs(axes[best].y) > std::fabs(axes[2].y))) best = 2;
    Vec3 a = axes[best];
    // An axis that points down is flipped, so an upside-down box still gives its upper face: (0,
    // −1, 0) becomes (0, 1, 0) with index 1. A NaN carries through to the result.
    float s = std::isnan(a.y) ? std::nanf("") : (a.y < 0.0f ? -1.0f : 1.0f);
    return {Vec3{a.x * s, a.y * s, a.z * s}, best};
}

// Unlike move_tick, this does not step on to the next tick once the moves have run.
std::uint32_t query_tick(const World& world) { return world.effect_tick.value_or(world.tick); }

std::vector<ModifierRecord> move_modifiers(const World& world) {
    std::vector<ModifierRecord> records;
    move_modifiers_into(world, records);
    return records;
}

void move_modifiers_into(const World& world, std::vector<ModifierRecord>& records) {
    records.clear();
    MoveModifierWalk walk = move_modifier_walk(world);
    while (auto next = next_move_modifier(walk)) {
        records.push_back(ModifierRecord{next->first, next->second});
    }
    // An entity holds one modifier, so no two records share a source and a plain sort (which,
    // unlike a stable one, takes no buffer) gives the one order.
    std::sort(records.begin(), records.end(),
              [](const ModifierRecord& a, const ModifierRecord& b) { return a.source < b.source; });
}

std::vector<ScriptId> touching_ids(const World& world, BodyHandle own,
                                   const physics::ShapeDesc& shape, Vec3 position) {
    std::vector<ScriptId> ids;
    std::vector<BodyHandle> bodies;
    touching_ids(world, own, shape, position, ids, bodies);
    return ids;
}

void touching_ids(const World& world, BodyHandle own, const physics::ShapeDesc& shape,
                  Vec3 position, std::vector<ScriptId>& ids, std::vector<BodyHandle>& bodies) {
    ids.clear();
    bodies.clear();
    if (!world.physics) return;
    world.physics->bodies_in_shape_into(grown(shape, 0.05f), position, Quat{}, nullptr, bodies);
    for (BodyHandle body : bodies) {
        if (body == own) continue;
        auto it = world.body_index.find(body);
        if (it != world.body_index.end()) ids.push_back(it->second);
    }
    // modifiers_for_player looks sources up in this list by binary search, which needs it
    // ascending.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

std::vector<ModifierRecord> modifiers_for_player(const World& world,
                                                 std::vector<ModifierRecord> records,
                                                 ScriptId player, Vec3 position, std::uint32_t tick,
                                                 const std::vector<ScriptId>& touched) {
    std::vector<ModifierRecord> out;
    modifiers_for_player(world, records, player, position, tick, touched, out);
    return out;
}

void modifiers_for_player(const World& world, std::span<const ModifierRecord> records,
                          ScriptId player, Vec3 position, std::uint32_t tick,
                          const std::vector<ScriptId>& touched, std::vector<ModifierRecord>& out) {
    out.clear();
    double time = double(tick) / double(std::max<std::uint32_t>(world.tick_hz, 1));
    auto left_out = [&](const ModifierRecord& r) {
        const MoveModifier& m = r.modifier;
        if (!m.on) return true;
        if (std::isnan(m.every)) return true;
        // With `every` 4, `duty` 0.5 and `phase` 0, second 5 lies at 0.25 of the cycle and is on,
        // second 7 at 0.75 and is off. An `every` of 0 or less means no cycle.
        if (m.every > 0.0f) {
            double f = std::fmod((double(m.phase) + time) / double(m.every), 1.0);
            // A negative phase can make the remainder negative; adding 1 brings it back into the
            // cycle.
            if (f < 0.0) f += 1.0;
            if (!(double(m.duty) > f)) return true;
        }
        // A target settles the matter before the source is looked at, so such a record needs no
        // part and is not held back by `Disabled`.
        if (m.target) return *m.target != player;
        if (r.source == player) return false;
        auto entity = entity_by_id(world, r.source);
        if (!entity || world.store.has<Disabled>(*entity)) return true;
        const Part* part = world.store.get<Part>(*entity);
        if (!part) return true;
        if (!part->collide || m.swim) return !volume_top_at(world, r.source, *part, position).found;
        return !std::binary_search(touched.begin(), touched.end(), r.source);
    };
    for (const ModifierRecord& r : records) {
        if (!left_out(r)) out.push_back(r);
    }
}

WaterInfo volume_top_at(const World& world, ScriptId source, const Part& part, Vec3 point) {
    auto entity = entity_by_id(world, source);
    if (!entity) return {};
    const Transform* t = world.store.get<Transform>(*entity);
    if (!t || !inside_box(*t, part, point)) return {};
    // The current stays zero here; water_volume_at is the one that fills it in.
    return WaterInfo{true, top_surface(*t, part, point), Vec3{}};
}

WaterInfo water_volume_at(const World& world, Vec3 point) {
    std::vector<std::pair<ScriptId, ecs::Entity>> holders;
    world.store.for_each<Water>([&](ecs::Entity e, const Water&) {
        if (auto id = id_of_entity(world, e)) holders.emplace_back(*id, e);
    });
    // Makes the answer independent of the order the store visits entities in: where volumes 3 and
    // 7 overlap, 3 answers.
    std::sort(holders.begin(), holders.end());
    for (const auto& [id, e] : holders) {
        const Part* part = world.store.get<Part>(e);
        const Transform* t = world.store.get<Transform>(e);
        if (!part || !t || !inside_box(*t, *part, point)) continue;
        return WaterInfo{true, top_surface(*t, *part, point), world.store.get<Water>(e)->current};
    }
    return {};
}

std::optional<Linger> linger_of(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    if (!entity) return std::nullopt;
    const Linger* linger = world.store.get<Linger>(*entity);
    if (!linger) return std::nullopt;
    return *linger;
}

bool is_obstacle_body(const World& world, BodyHandle own, BodyHandle body) {
    if (body == own) return false;
    auto it = world.body_index.find(body);
    if (it == world.body_index.end()) return false;
    auto entity = world.script_ids.find(it->second);
    if (entity == world.script_ids.end()) return false;
    // A body whose id leads to an entity no longer alive still blocks, and this is settled before
    // its components are asked for.
    if (!world.store.alive(entity->second)) return true;
    return !world.store.has<PlayerBody>(entity->second);
}

bool can_stand_up(const World& world, BodyHandle own, Vec3 centre) {
    // With no physics there is nothing to meet, so there is room.
    if (!world.physics) return true;
    // The test capsule sits 0.3 m above the given centre, so a height of 1.0 is tested at 1.3.
    // Other characters met there do not prevent standing, as is_obstacle_body passes over them.
    Vec3 at{centre.x, (centre.y + 0.25f) + 0.05f, centre.z};
    for (BodyHandle body :
         world.physics->bodies_in_shape(physics::CapsuleShape{0.5f, 0.35f}, at, Quat{})) {
        if (is_obstacle_body(world, own, body)) return false;
    }
    return true;
}

}  // namespace morva::world
