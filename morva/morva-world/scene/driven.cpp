/*
 * Moves characters by control input and saves the work for those that stand still. drive_entity
 * takes a snapshot, runs one move and takes another; when nothing changed under a motionless input
 * it stores a Still component. The next drive compares that record with the present state and the
 * surroundings, and returns early if both are undisturbed. Otherwise a full move runs and the mark
 * is renewed or removed.
 */
#include "morva/morva-world/scene/driven.h"

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/input/input_check.h"
#include "morva/morva-world/players/players.h"

namespace morva::world::scene {

namespace {

// The room driven moves keep from one to the next (a world resource), so that steady drives
// allocate nothing; each drive collects the world's modifiers afresh, as a move of its own does.
// A drive begun inside another's move takes room of its own.
struct DriveRoom {
    MoveScratch scratch;
    bool busy = false;
};

void step_driven_move(World& world, ScriptId id, const ControlInput& input) {
    DriveRoom& room = world.store.resource_or_insert<DriveRoom>();
    // The outer move is still using the scratch, so a nested one must not touch it.
    if (room.busy) {
        step_player_move(world, id, input);
        return;
    }
    room.busy = true;
    // Without this the move would take the modifiers collected for an earlier drive as current.
    room.scratch.collected = false;
    step_player_move(world, id, input, room.scratch);
    room.busy = false;
}

/// Exact float equality; a NaN never equals.
bool same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Rotations are compared by component, so q and −q differ although they turn alike. That costs one
// more move step and nothing else.
bool same(const Transform& a, const Transform& b) {
    return same(a.position, b.position) && a.rotation.x == b.rotation.x &&
           a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
           a.rotation.w == b.rotation.w;
}
bool same(const Motion& a, const Motion& b) {
    return a.state == b.state && a.stamina == b.stamina && a.moves == b.moves &&
           same(a.velocity, b.velocity) && a.jumps == b.jumps && same(a.slip, b.slip) &&
           same(a.platform_velocity, b.platform_velocity) &&
           same(a.platform_swing, b.platform_swing) && a.platform_turn == b.platform_turn;
}
template <class T, class Eq>
bool same_optional(const std::optional<T>& a, const std::optional<T>& b, Eq eq) {
    if (a.has_value() != b.has_value()) return false;
    // Two empty values are equal; eq runs only when both are present.
    return !a || eq(*a, *b);
}

template <class T>
std::optional<T> copy_of(const World& world, ecs::Entity entity) {
    const T* value = world.store.get<T>(entity);
    return value == nullptr ? std::nullopt : std::optional<T>(*value);
}

// Squared distance from a point to a box, zero inside it. On one axis, v = 5 against 1 to 3 gives
// 2 and adds 4. A NaN coordinate fails both comparisons and adds 0, so it counts as inside on that
// axis.
float distance_squared(Vec3 p, Vec3 min, Vec3 max) {
    auto axis = [](float v, float lo, float hi) {
        const float d = v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
        return d * d;
    };
    return axis(p.x, min.x, max.x) + axis(p.y, min.y, max.y) + axis(p.z, min.z, max.z);
}

bool is_joined_player(const World& world, ScriptId id) {
    return player_entry(world, id).has_value();
}

}  // namespace

bool make_driven(World& world, ScriptId id) {
    if (is_joined_player(world, id)) return false;
    const auto entity = entity_by_id(world, id);
    if (!entity || world.store.has<PlayerBody>(*entity)) return false;
    const Transform* transform = world.store.get<Transform>(*entity);
    if (transform == nullptr) return false;
    create_character_body(world, id, transform->position);
    world.store.insert(*entity, Driven{});
    return true;
}

std::optional<MoveSnapshot> move_snapshot(const World& world, ScriptId id) {
    const auto entity = entity_by_id(world, id);
    // A seated entity has no snapshot, so drive_entity cannot mark it at rest.
    if (!entity || world.store.has<Seat>(*entity)) return std::nullopt;
    const PlayerBody* body = world.store.get<PlayerBody>(*entity);
    if (body == nullptr) return std::nullopt;
    MoveSnapshot snapshot;
    snapshot.transform = copy_of<Transform>(world, *entity);
    snapshot.body = *body;
    snapshot.mover = copy_of<Mover>(world, *entity);
    snapshot.motion = copy_of<Motion>(world, *entity);
    if (world.physics) snapshot.body_position = world.physics->body_position(body->body);
    return snapshot;
}

bool snapshots_equal(const MoveSnapshot& a, const MoveSnapshot& b) {
    auto transforms = [](const Transform& x, const Transform& y) { return same(x, y); };
    auto motions = [](const Motion& x, const Motion& y) { return same(x, y); };
    auto movers = [](const Mover& x, const Mover& y) { return x == y; };
    return same_optional(a.transform, b.transform, transforms) && a.body == b.body &&
           same_optional(a.mover, b.mover, movers) && same_optional(a.motion, b.motion, motions) &&
           same(a.body_position, b.body_position);
}

bool rest_undisturbed(const World& world, std::uint64_t body_changes, std::uint32_t tick,
                      Vec3 point, float radius) {
    // A rest marked in tick 100 holds up to tick 129; in tick 130 a full move runs again.
    if (world.tick - tick > 29) return false;
    if (world.body_changes != body_changes) return false;
    const float reach = radius * radius;
    for (const auto* boxes : {&world.moved_boxes, &world.pending_moved_boxes}) {
        for (const Box& box : *boxes) {
            // Written as a negation so that a NaN distance counts as a disturbance, as does a box
            // exactly at the radius.
            if (!(distance_squared(point, box.min, box.max) > reach)) return false;
        }
    }
    if (!world.physics) return true;
    // Only character bodies matter: walk their holders, not every entity.
    const auto* pool = world.store.pool<PlayerBody>();
    if (pool == nullptr) return true;
    for (const ecs::Entity entity : pool->entities()) {
        const PlayerBody* body = pool->find(entity);
        // Characters at rest do not wake each other. This also passes over the entity being
        // driven, which carries Still at this point and would otherwise be found at distance zero
        // from itself. Joined players are not marked by drive_entity, so one standing close by
        // keeps the full moves running.
        if (body == nullptr || world.store.has<Still>(entity)) continue;
        const physics::Bounds bounds = world.physics->body_bounds(body->body);
        if (!(distance_squared(point, bounds.min, bounds.max) > reach)) return false;
    }
    return true;
}

void drive_entity(World& world, ScriptId id, const ControlInput& raw) {
    if (is_joined_player(world, id)) return;
    const auto entity = entity_by_id(world, id);
    if (!entity || !world.store.has<Driven>(*entity)) return;
    // Sanitised before the comparison, because Still holds the sanitised input.
    const ControlInput input = sanitize_input(raw);
    if (const Still* still = world.store.get<Still>(*entity); still && still->input == input) {
        const auto now = move_snapshot(world, id);
        if (now && snapshots_equal(*now, still->snapshot) &&
            rest_undisturbed(world, still->body_changes, still->tick, still->snapshot.body_position,
                             3.0f)) {
            // The mark is not renewed here, so its age counts from the last full move and the tick
            // limit is reached even if nothing happens.
            return;
        }
    }
    const std::optional<MoveSnapshot> before = move_snapshot(world, id);
    // A move that adds events had an effect even if the state ends up the same, so the count must
    // be unchanged for a rest.
    const std::size_t events = world.events.size();
    world.store.insert(*entity, Driven{input});
    step_driven_move(world, id, input);
    const auto after = move_snapshot(world, id);
    const bool rest = before && input.stick.x == 0 && input.stick.y == 0 && input.jump == 0 &&
                      world.events.size() == events && after && snapshots_equal(*after, *before);
    if (rest) {
        // The change count is read after the move, so body changes made by the move itself do not
        // end the rest at once.
        world.store.insert(*entity, Still{*before, input, world.body_changes, world.tick});
    } else {
        world.store.remove<Still>(*entity);
    }
}

}  // namespace morva::world::scene
