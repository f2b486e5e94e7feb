/*
 * Records and restores the movement components of one character, and decides how much of the
 * server's Motion replaces the predicted one. character_state_of and apply_character_state are a
 * pair: what the first copies out, the second puts back, except for the body handle. The
 * comparisons turn held field values into a Motion first and then look at its fields. Some readers
 * need a player record and others ask the entity directly, which matters for characters that have
 * a Motion but no record.
 */
#include "morva/morva-world/characters/state.h"

#include <cmath>

#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/players/players.h"

namespace morva::world {

namespace {

// The player's entity through the players map.
std::optional<ecs::Entity> player_entity(const World& world, ScriptId player) {
    // An id without a player record counts as absent here, even if an entity exists for it.
    if (!player_entry(world, player)) return std::nullopt;
    return entity_by_id(world, player);
}

template <class T>
const T* component(const World& world, ScriptId player) {
    auto entity = player_entity(world, player);
    return entity ? world.store.get<T>(*entity) : nullptr;
}

// Measures straight-line distance, not each axis alone: offsets of 0.0008 on two axes are about
// 0.00113 apart and miss a limit of 0.001. A NaN component makes the result false.
bool near(Vec3 a, Vec3 b, float within) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= within;
}

// Stamina values more than a second apart (a difference that is no number does not count).
bool stamina_moved(float a, float b) { return std::fabs(a - b) > 1.0f; }

}  // namespace

std::optional<CharacterState> character_state_of(const World& world, ScriptId player) {
    auto entity = player_entity(world, player);
    if (!entity) return std::nullopt;
    const Transform* transform = world.store.get<Transform>(*entity);
    const PlayerBody* body = world.store.get<PlayerBody>(*entity);
    const Motion* motion = world.store.get<Motion>(*entity);
    if (!transform || !body || !motion) return std::nullopt;
    const Mover* mover = world.store.get<Mover>(*entity);
    return CharacterState{*body, *transform, mover ? *mover : Mover{}, *motion};
}

bool apply_character_state(World& world, ScriptId player, const CharacterState& state) {
    auto entity = player_entity(world, player);
    if (!entity) return false;
    const PlayerBody* held = world.store.get<PlayerBody>(*entity);
    if (!held) return false;
    // Copied out now, because held points into the store that the inserts below write to.
    BodyHandle body = held->body;
    const Mover* mover = world.store.get<Mover>(*entity);
    bool crouched = mover && mover->crouched;
    if (world.physics) {
        // The recorded position belongs to the recorded shape, so the body is put exactly there.
        if (state.mover.crouched != crouched && !world.store.has<Disguised>(*entity)) {
            world.physics->set_body_shape(
                body, physics::CapsuleShape{
                          state.mover.crouched ? crouched_half_height : standing_half_height,
                          character_radius});
        }
        // The body gets the default rotation; the recorded heading returns only through the
        // Transform.
        world.physics->set_body_pose(body, state.body.position, Quat{});
    }
    PlayerBody restored = state.body;
    // The recorded handle may be older than the body the player has now. Keeping the live one lets
    // the component and the physics world go on naming the same body.
    restored.body = body;
    world.store.insert(*entity, state.transform);
    world.store.insert(*entity, restored);
    world.store.insert(*entity, state.mover);
    world.store.insert(*entity, state.motion);
    return true;
}

bool matches_server_motion(const CharacterState& state, const std::optional<ValueList>& held) {
    if (!held) return false;
    Motion s = motion_from_values(*held);
    const Motion& m = state.motion;
    // Comparisons with NaN are false, so a NaN in the velocities or the stamina counts as a
    // mismatch.
    return s.state == m.state && s.moves == m.moves && s.jumps == m.jumps &&
           near(s.velocity, m.velocity, 0.001f) && near(s.slip, m.slip, 0.001f) &&
           near(s.platform_velocity, m.platform_velocity, 0.001f) &&
           std::fabs(s.stamina - m.stamina) <= 0.05f;
}

void apply_server_motion(World& world, ScriptId player, const ValueList& values) {
    Motion server = motion_from_values(values);
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    Motion next = server;
    // Without a predicted Motion the server's value is taken whole. With one, a predicted stamina
    // of 4 stays against a server value of 3.5 but becomes 2.5 when the server says 2.5, which is
    // 1.5 away.
    if (const Motion* predicted = world.store.get<Motion>(*entity)) {
        next = *predicted;
        next.moves = server.moves;
        if (stamina_moved(server.stamina, predicted->stamina)) next.stamina = server.stamina;
    }
    world.store.insert(*entity, next);
}

bool motion_differs(const std::optional<ValueList>& held, const std::optional<ValueList>& next) {
    if (held.has_value() != next.has_value()) return true;
    if (!held) return false;
    // These are the two fields that apply_server_motion can take over from the server, so a change
    // of velocity, state or jumps alone is no news. A stamina exactly 1 apart does not count
    // either.
    Motion a = motion_from_values(*held), b = motion_from_values(*next);
    return a.moves != b.moves || stamina_moved(a.stamina, b.stamina);
}

std::optional<std::string_view> motion_state_name(const World& world, ScriptId player) {
    // Read from the entity itself: on a mirror world other players have no player record but
    // carry their replicated `Motion`.
    auto entity = entity_by_id(world, player);
    const Motion* motion = entity ? world.store.get<Motion>(*entity) : nullptr;
    if (!motion) return std::nullopt;
    return move_state_name(motion->state);
}

// Asks the entity directly, so a character without a player record still gives its body. The
// readers of Pushes and Mover below do need the record.
std::optional<BodyHandle> player_body_handle(const World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    const PlayerBody* body = entity ? world.store.get<PlayerBody>(*entity) : nullptr;
    if (!body) return std::nullopt;
    return body->body;
}

std::uint32_t placement_count(const World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    const Placements* p = entity ? world.store.get<Placements>(*entity) : nullptr;
    return p ? p->count : 0;
}

std::vector<Push> pushes_of(const World& world, ScriptId player) {
    const Pushes* pushes = component<Pushes>(world, player);
    // Returns a copy, so the caller's list stays valid when the component changes or goes.
    return pushes ? pushes->pushes : std::vector<Push>{};
}

bool mover_on_kinematic(const World& world, ScriptId player) {
    const Mover* m = component<Mover>(world, player);
    return m && m->on_kinematic;
}
bool mover_jumped_in_air(const World& world, ScriptId player) {
    const Mover* m = component<Mover>(world, player);
    return m && m->jumped_in_air;
}
bool mover_teleported(const World& world, ScriptId player) {
    const Mover* m = component<Mover>(world, player);
    return m && m->teleported;
}
float mover_platform_turn_step(const World& world, ScriptId player) {
    const Mover* m = component<Mover>(world, player);
    return m ? m->platform_turn_step : 0.0f;
}

}  // namespace morva::world
