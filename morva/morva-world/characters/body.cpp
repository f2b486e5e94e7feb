/*
 * Creates, moves and removes player characters, keeping the component store, the physics world and
 * the handle index in step. Spawning writes the components first and then builds the body;
 * teleporting leaves the seat, places the body, resets the movement memory and finally probes for
 * ground, and each step relies on the one before. Mirror worlds take shorter paths, since seats,
 * sprites and placement counts are left to the server. The remaining functions derive a player's
 * aim ray from its input and camera mode, and decide whether a client may join.
 */
#include "morva/morva-world/characters/body.h"

#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/camera/mode.h"
#include "morva/morva-world/characters/mirror_prediction.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_values.h"

namespace morva::world {

namespace {

physics::ShapeDesc capsule(bool crouched) {
    return physics::CapsuleShape{crouched ? crouched_half_height : standing_half_height,
                                 character_radius};
}

}  // namespace

// An unknown id, or an entity that is no vehicle, is ignored.
void set_vehicle_driver(World& world, ScriptId vehicle, std::optional<ScriptId> driver) {
    auto entity = entity_by_id(world, vehicle);
    if (!entity) return;
    if (Vehicle* v = world.store.get_mut<Vehicle>(*entity)) v->driver = driver;
}

// Taking the seat removes it in the same step, so a second call finds none and sends no second
// event. Only seat 1 holds the driver; leaving another seat keeps the vehicle's driver. The event
// comes last, when seat and driver are already cleared.
void leave_vehicle_seat(World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    auto seat = world.store.take<Seat>(*entity);
    if (!seat) return;
    if (seat->index == 1) set_vehicle_driver(world, seat->vehicle, std::nullopt);
    emit_block_event(world, world.known_events.vehicle_exited,
                     {Value::entity(player), Value::entity(seat->vehicle)});
}

// Each change to the index also raises the count by which spatial caches notice that they are
// stale.
void index_body(World& world, BodyHandle body, ScriptId id) {
    world.body_index[body] = id;
    ++world.body_changes;
}

void forget_body(World& world, BodyHandle body) {
    // Counted also for a handle that was not indexed: spatial caches only compare counts.
    ++world.body_changes;
    world.body_index.erase(body);
    world.kinematic_poses.erase(body);
    world.body_set.erase(body);
}

void spawn_player_character(World& world, ScriptId player, std::string name, Vec3 position) {
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    MoveSettings settings = read_move_settings(world);
    // A kit may shift the spawn point. This has to happen before the transform and the body are
    // built, as both use the result.
    if (const blocks::MoveRules* rules = kit_move_rules(world)) {
        position = rules->spawn_position(world_view(world), position);
    }
    world.store.insert(*entity, Transform{position, Quat{}});
    Player record;
    record.name = std::move(name);
    world.store.insert(*entity, std::move(record));
    Motion motion;
    motion.stamina = settings.stamina;
    motion.moves = settings.moves;
    // The counter holds the air jumps still available; without the double jump move there are
    // none.
    motion.jumps = has_move(settings.moves, MoveKind::double_jump) ? settings.air_jumps : 0;
    world.store.insert(*entity, motion);
    create_character_body(world, player, position);
    if (world.mirror) return;
    // The first kit with a sprite hook decides and ends the loop, even if its hook returns
    // nothing. A sprite the player already has is kept.
    for (const blocks::KitEntry& kit : world.kits) {
        if (!kit.second.player_sprite) continue;
        auto sprite = world.registry.known.sprite;
        if (!sprite || has_component(world, player, *sprite)) break;
        if (auto values = kit.second.player_sprite(world, {})) {
            set_component(world, player, *sprite, std::move(*values));
        }
        break;
    }
}

// The body starts standing, in line with the default `Mover`. Without physics neither `PlayerBody`
// nor `Mover` is added, and a later teleport then moves the transform only.
void create_character_body(World& world, ScriptId player, Vec3 position) {
    auto entity = entity_by_id(world, player);
    if (!entity || !world.physics) return;
    BodyHandle body = world.physics->add_character(capsule(false), position);
    index_body(world, body, player);
    PlayerBody record;
    record.body = body;
    record.position = position;
    world.store.insert(*entity, record);
    world.store.insert(*entity, Mover{});
}

// Taking the component first makes a repeated call harmless. The handle is copied out with it, as
// it is still needed for both the physics world and the index.
void remove_character_body(World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    auto body = world.store.take<PlayerBody>(*entity);
    if (!body) return;
    if (world.physics) world.physics->remove_body(body->body);
    forget_body(world, body->body);
}

bool placeable(Vec3 position) {
    for (float c : {position.x, position.y, position.z}) {
        // Written as a negated "within the limit" because every comparison with NaN is false: NaN
        // fails here, whereas a plain "greater than" would let it through.
        if (!(std::fabs(c) <= position_limit)) return false;
    }
    return true;
}

void teleport_player(World& world, ScriptId player, Vec3 position) {
    auto entity = entity_by_id(world, player);
    // A place that is no place (NaN, infinite or out past any world) would poison the body and
    // every later move.
    if (!entity || !placeable(position)) return;
    // A mirror world leaves the seat to the server, whose replication brings the change.
    if (!world.mirror) leave_vehicle_seat(world, player);
    const Transform* transform = world.store.get<Transform>(*entity);
    // Only the yaw survives a teleport; the new rotation is built from it, so any pitch or roll is
    // dropped. The physics body itself gets no rotation.
    float heading = transform ? rotation::rotation_yaw(transform->rotation) : 0.0f;
    Transform moved{position, rotation::heading_rotation(heading)};
    const PlayerBody* body = world.store.get<PlayerBody>(*entity);
    if (body) {
        // A fresh record, not an edited one, so the ground contact of the old place is not carried
        // along.
        PlayerBody placed;
        placed.body = body->body;
        placed.position = position;
        if (world.physics) world.physics->set_body_pose(placed.body, position, Quat{});
        world.store.insert(*entity, moved);
        world.store.insert(*entity, placed);
        // Has to run before the grounding check, which reads the state and the crouch flag written
        // here. A player teleported in mid-air normally becomes walking first; with the old Air
        // state the check would skip the probe and report no ground.
        reset_move_state(world, player);
        refresh_grounding(world, player);
        touch_entity_by_script_id(world, player);
    } else if (transform) {
        world.store.insert(*entity, moved);
        touch_entity_by_script_id(world, player);
    }
}

void refresh_grounding(World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity || !world.physics) return;
    const Motion* motion = world.store.get<Motion>(*entity);
    PlayerBody* body = world.store.get_mut<PlayerBody>(*entity);
    if (!motion || !body) return;
    // Stays empty for the airborne states below, which clears any ground recorded earlier.
    std::optional<BodyHandle> ground;
    if (motion->state != MoveState::Air && motion->state != MoveState::Glide &&
        motion->state != MoveState::Wall) {
        const Mover* mover = world.store.get<Mover>(*entity);
        // The lower hemisphere's centre, a hair higher (2^-25 m).
        float drop = mover && mover->crouched ? 0.24999997f : 0.49999997f;
        Vec3 start{body->position.x, body->position.y - drop, body->position.z};
        BodyHandle own = body->body;
        // Casts a ball of the character's radius 0.02 down. The player's own body is left out,
        // since the ball starts inside it and would otherwise hit it.
        auto hit =
            world.physics->cast_shape(physics::BallShape{character_radius}, start, Vec3{0, -1, 0},
                                      0.02f, [own](BodyHandle h) { return h != own; });
        if (hit) ground = hit->body;
    }
    body->ground = ground;
    body->grounded = ground.has_value();
}

// Raises a stored count (none, 1, 2 and so on), so that even a teleport to the same spot leaves a
// changed component behind.
void touch_entity_by_script_id(World& world, ScriptId id) {
    if (world.mirror) return;
    auto entity = entity_by_id(world, id);
    if (!entity) return;
    const Placements* held = world.store.get<Placements>(*entity);
    world.store.insert(*entity, Placements{held ? held->count + 1 : 1});
}

namespace {

bool nonzero(Vec3 v) { return !(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f); }

// The client rule: the local player's move memory is aligned with the server's last `Motion`,
// while the values the client predicts itself (velocity, slip, moves, jumps) stay its own.
void reset_from_server_motion(World& world, ecs::Entity entity, const ValueList& held) {
    const Motion server = motion_from_values(held);
    const MoveSettings settings = read_move_settings(world);
    const Mover old = world.store.get<Mover>(entity) ? *world.store.get<Mover>(entity) : Mover{};
    std::uint8_t used = 0;
    // The server reports the air jumps left, while `Mover` counts those used: with 2 allowed and 1
    // left, 1 is used. The comparison also keeps the subtraction from going below zero when the
    // server reports more than the settings allow.
    if (has_move(server.moves, MoveKind::double_jump) && settings.air_jumps > server.jumps) {
        used = static_cast<std::uint8_t>(settings.air_jumps - server.jumps);
    }
    const bool crouched = server.state == MoveState::Crouch || server.state == MoveState::Slide;
    // The capsule is swapped only if the crouch state really differs, and not for a disguised
    // player. The `PlayerBody` is read without a check, because `reset_move_state` returns early
    // for an entity without one.
    if (!world.store.has<Disguised>(entity) && crouched != old.crouched && world.physics) {
        world.physics->set_body_shape(
            world.store.get<PlayerBody>(entity)->body,
            physics::CapsuleShape{crouched ? crouched_half_height : standing_half_height,
                                  character_radius});
    }
    const Motion* predicted = world.store.get<Motion>(entity);
    // May refer to the component inside the store, so its values are copied into `motion` before
    // the inserts at the end replace that component.
    const Motion& own = predicted ? *predicted : server;
    Mover mover;
    mover.push_velocity = {server.velocity.x, 0.0f, server.velocity.z};
    // The remaining slide is kept only while the server still says the player slides.
    mover.slide_left = server.state == MoveState::Slide ? old.slide_left : 0.0f;
    mover.slide_direction = old.slide_direction;
    mover.wall_normal = old.wall_normal;
    mover.on_teleporter = old.on_teleporter;
    // A slip from the server replaces the remembered walk velocity and marks it as held; without
    // one the old velocity stays, unheld.
    mover.walk_velocity = nonzero(server.slip) ? server.slip : old.walk_velocity;
    mover.walk_velocity_held = nonzero(server.slip);
    mover.air_jumps_used = used;
    mover.crouched = crouched;
    mover.gliding = server.state == MoveState::Glide;
    Motion motion = server;
    motion.velocity = own.velocity;
    motion.slip = own.slip;
    motion.moves = own.moves;
    motion.jumps = own.jumps;
    world.store.insert(entity, mover);
    world.store.insert(entity, motion);
}

}  // namespace

void reset_move_state(World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity || !world.store.has<PlayerBody>(*entity)) return;
    // Only the local player of a mirror world is aligned with the server, and only once server
    // values have arrived; otherwise the general reset below applies.
    if (world.mirror && world.local_player == player) {
        if (auto kind = world.registry.known.motion) {
            const PredictedKind* record = predicted_kind(world, *kind);
            if (record && record->server_values) {
                reset_from_server_motion(world, *entity, *record->server_values);
                return;
            }
        }
    }
    const Mover* old = world.store.get<Mover>(*entity);
    // Crouching outlives the reset because the physics shape is not touched on this path; clearing
    // the flag would leave a crouched capsule on a standing player.
    bool crouched = old && old->crouched;
    const Motion* motion = world.store.get<Motion>(*entity);
    std::optional<Motion> next;
    // Stamina and the allowed moves carry over, the air jumps are refilled and the rest returns to
    // its defaults. An entity without `Motion` does not gain one.
    if (motion) {
        next = Motion{};
        next->stamina = motion->stamina;
        next->moves = motion->moves;
        next->jumps = has_move(motion->moves, MoveKind::double_jump)
                          ? read_move_settings(world).air_jumps
                          : 0;
        next->state = crouched ? MoveState::Crouch : MoveState::Walk;
    }
    Mover mover;
    mover.crouched = crouched;
    world.store.insert(*entity, mover);
    if (next) world.store.insert(*entity, *next);
}

float eye_height(std::uint8_t camera_mode, float size) {
    float base = camera_mode == 3 || camera_mode == 6 ? 0.3f : 1.5f;
    // Equals (base + 0.9) × size - 0.9, so growth is measured from a point 0.9 below the position.
    // At size 2 the usual eye goes from 1.5 to 3.9 and the low one from 0.3 to 1.5.
    return base + (base + 0.9f) * (size - 1.0f);
}

std::optional<AimRay> player_aim_ray(const World& world, ScriptId id,
                                     std::optional<std::uint8_t> camera_mode) {
    auto input = control_input_of(world, id);
    if (!input) return std::nullopt;
    auto entity = entity_by_id(world, id);
    if (!entity) return std::nullopt;
    const Transform* transform = world.store.get<Transform>(*entity);
    if (!transform) return std::nullopt;
    const Player* player = world.store.get<Player>(*entity);
    // A mode passed by the caller wins, then the player's own override, then the camera settings.
    if (!camera_mode) {
        if (auto own = camera_mode_override(world, id)) camera_mode = own->mode;
    }
    if (!camera_mode) camera_mode = static_cast<std::uint8_t>(camera_settings(world).mode);
    float height = eye_height(*camera_mode, player ? player->size : 1.0f);
    float y = input->yaw, p = input->pitch;
    Vec3 origin{transform->position.x, transform->position.y + height, transform->position.z};
    // A direction of length 1: yaw 0 and pitch 0 give {0, 0, -1}, a positive pitch points up, and
    // a quarter turn of yaw gives {-1, 0, 0}.
    return AimRay{origin,
                  Vec3{-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)}};
}

JoinAdmission join_admission(std::uint16_t client_version, std::uint16_t server_version,
                             std::uint64_t joined, std::uint32_t max_players, bool returning) {
    // Checked first, so even a returning player is turned away with a different version. Returning
    // players then skip the capacity check and get in when the server is full.
    if (client_version != server_version) return JoinAdmission::version_mismatch;
    if (returning) return JoinAdmission::admit;
    // A limit of 0 still admits one player, and anything above 128 counts as 128: with a limit of
    // 200, the 129th newcomer is refused.
    std::uint64_t capacity = max_players == 0 ? 1 : std::min<std::uint32_t>(max_players, 128);
    return joined >= capacity ? JoinAdmission::server_full : JoinAdmission::admit;
}

}  // namespace morva::world
