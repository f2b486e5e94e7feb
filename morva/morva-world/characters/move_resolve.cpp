// The second half of the movement step: moving platforms, the one-off teleport or blink of an
// effect, pushing out of overlaps, the character-controller move, blocked rises, launches,
// bounces and teleporters on arrival, the write-back and the block events.

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_step.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::world {

namespace {

constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;

float wrap_angle(float a) {
    float v = std::fmod(a + pi, two_pi);
    if (v < 0.0f) v += two_pi;
    return v - pi;
}

Vec3 turn_about_y(Vec3 v, float t) {
    return rotation::rotate_vector(rotation::heading_rotation(t), v);
}

// Whether the player passes through the other characters: the `player_collision` setting
// says pass, or it says auto (or nothing) and a kit lets characters pass, or the player stands
// in an owned place of the places block.
bool characters_pass(const World& world, ScriptId player) {
    std::span<const Value> values = block_settings(world, player_controller_block);
    const schema::EnumIndex* mode = values.size() >= 21 ? values[20].as_enum() : nullptr;
    if (mode && mode->index == 2) return true;
    if ((!mode || mode->index == 0) && kit_characters_pass(world)) return true;
    return block_entry(world, "places") && in_owned_place(world, player);
}

// Whether the body is another character's.
bool character_body(const World& world, BodyHandle h) {
    auto owner = world.body_index.find(h);
    auto entity =
        owner != world.body_index.end() ? entity_by_id(world, owner->second) : std::nullopt;
    const PlayerBody* body = entity ? world.store.get<PlayerBody>(*entity) : nullptr;
    return body && body->body == h;
}

// Whether the body is one the move may meet: not the own body, not what the player carries,
// and no other character while characters pass each other (else pushing out of an overlap
// would hold passing characters apart).
bool meets(const MoveStep& s, BodyHandle h) {
    return h != s.body.body && h != s.ignored && !(s.pass && character_body(s.world, h));
}

struct Carry {
    Vec3 displacement;
    Vec3 swing;  // the rotation part, counted when the platform turned
    float turn = 0.0f;
};

// L.1: how the ground body moved the rider since the last step.
Carry platform_carry(const MoveStep& s, float feet) {
    Carry carry;
    if (!s.ground) return carry;
    auto it = s.world.kinematic_poses.find(*s.ground);
    if (it == s.world.kinematic_poses.end()) return carry;
    const Pose& before = it->second;
    Vec3 p1 = s.world.physics->body_position(*s.ground);
    Quat q1 = s.world.physics->body_rotation(*s.ground);
    Vec3 delta = sub(p1, before.position);
    Quat q0c{-before.rotation.x, -before.rotation.y, -before.rotation.z, before.rotation.w};
    Quat q = rotation::rotation_compose(q1, q0c);
    float t = (q.y == 0.0f && q.w == 0.0f) ? 0.0f : wrap_angle(2.0f * std::atan2(q.y, q.w));
    Vec3 reference{s.position.x, s.position.y - feet, s.position.z};
    Vec3 r = sub(reference, before.position);
    Vec3 d = sub(rotation::rotate_vector(q, r), r);
    Vec3 e = sub(turn_about_y(r, t), r);
    e.y = 0.0f;
    Vec3 n = upmost_axis(q1).first;
    float h = ((d.x - e.x) * n.x + d.y * n.y + (d.z - e.z) * n.z) / std::max(n.y, 0.5f);
    if (std::fabs(h) < 1e-5f) h = 0.0f;
    carry.turn = std::fabs(t) < 1e-6f ? 0.0f : t;
    if (carry.turn == 0.0f) e = Vec3{};
    carry.swing = e;
    carry.displacement = Vec3{delta.x + e.x, delta.y + h, delta.z + e.z};
    return carry;
}

// A shape sweep that leaves out the own body; the distance travelled before a hit.
float swept(const MoveStep& s, const physics::ShapeDesc& shape, Vec3 from, Vec3 direction,
            float distance, float gap, Vec3* normal) {
    auto hit = s.world.physics->cast_shape(shape, from, direction, distance,
                                           [&s](BodyHandle h) { return meets(s, h); });
    if (!hit) return distance;
    if (normal) *normal = hit->normal;
    return std::max(hit->distance - gap, 0.0f);
}

// L.6: the rider follows the platform's displacement, stopping short of what it meets.
Vec3 carried_position(const MoveStep& s, Vec3 displacement) {
    Vec3 at = s.position;
    float l = length(displacement);
    if (!(l > 0.0f) || !finite(displacement)) return at;
    Vec3 dir = scale(displacement, 1.0f / l);
    Vec3 normal;
    float travelled = swept(s, s.shape, at, dir, l, 0.01f, &normal);
    at = add(at, scale(dir, travelled));
    if (travelled < l) {
        Vec3 rest = scale(dir, l - travelled);
        rest = sub(rest, scale(normal, dot(rest, normal)));
        float rl = length(rest);
        if (rl > 1e-6f) {
            Vec3 rdir = scale(rest, 1.0f / rl);
            at = add(at, scale(rdir, swept(s, s.shape, at, rdir, rl, 0.01f, nullptr)));
        }
    }
    return at;
}

// N.1: the push out of what the character overlaps, per axis the deepest proposal.
Vec3 push_out(const MoveStep& s, const physics::ShapeDesc& shape) {
    Vec3 out;
    for (const physics::Penetration& p : s.world.physics->shape_penetrations_filtered(
             shape, s.position, Quat{}, [&s](BodyHandle h) { return meets(s, h); })) {
        if (!(p.depth >= 0.005f)) continue;
        Vec3 v = scale(p.direction, p.depth);
        if (std::fabs(v.x) > std::fabs(out.x)) out.x = v.x;
        if (std::fabs(v.y) > std::fabs(out.y)) out.y = v.y;
        if (std::fabs(v.z) > std::fabs(out.z)) out.z = v.z;
    }
    return out;
}

// O: on a mirror world, characters without a body of their own meet the move as capsules.
std::vector<physics::PlacedShape> mirror_obstacles(const MoveStep& s, Vec3 translation) {
    std::vector<physics::PlacedShape> out;
    float reach = length(translation);
    s.world.store.for_each<Motion>([&](ecs::Entity e, const Motion& motion) {
        auto id = id_of_entity(s.world, e);
        if (!id || *id == s.player || (*id & 0x80000000u) || s.world.store.has<PlayerBody>(e)) {
            return;
        }
        const Transform* t = s.world.store.get<Transform>(e);
        if (!t || is_spectator(s.world, *id) || kit_player_bodiless(s.world, *id)) return;
        Vec3 d = sub(t->position, s.position);
        if (std::fabs(d.x) > reach + 1.1f || std::fabs(d.z) > reach + 1.1f ||
            std::fabs(d.y) > reach + 2.2f) {
            return;
        }
        bool low = motion.state == MoveState::Crouch || motion.state == MoveState::Slide;
        out.push_back({physics::CapsuleShape{low ? 0.25f : 0.5f, 0.4f}, t->position});
    });
    return out;
}

float box_top(const World& world, ecs::Entity e) {
    const Part* part = world.store.get<Part>(e);
    const Transform* t = world.store.get<Transform>(e);
    if (!part || !t) return 0.0f;
    Vec3 axes[3] = {rotation::rotate_vector(t->rotation, {1, 0, 0}),
                    rotation::rotate_vector(t->rotation, {0, 1, 0}),
                    rotation::rotate_vector(t->rotation, {0, 0, 1})};
    return std::fabs(axes[0].y) * std::fabs(part->size.x) * 0.5f +
           std::fabs(axes[1].y) * std::fabs(part->size.y) * 0.5f +
           std::fabs(axes[2].y) * std::fabs(part->size.z) * 0.5f;
}

}  // namespace

void resolve_move(MoveStep& s) {
    World& world = s.world;
    PhysicsWorld& physics = *world.physics;
    Mover& mv = s.mover;
    const float dt = s.dt;
    const float feet = mv.crouched ? 0.65f : 0.9f;

    s.pass = characters_pass(world, s.player);

    // L. Moving platforms.
    Carry carry = platform_carry(s, feet);
    mv.platform_turn_step = carry.turn;
    const ViewKind view = s.kit.view;
    if (s.rules) carry.displacement = s.rules->plane_velocity(view, carry.displacement);
    Vec3 platform_velocity, platform_swing;
    float platform_turn = 0.0f, takeoff_speed = 0.0f;
    if (!s.grounded) {
        Vec3 swing = turn_about_y(s.motion.platform_swing, s.motion.platform_turn);
        s.horizontal = add(s.horizontal, Vec3{swing.x + s.motion.platform_velocity.x, 0.0f,
                                              swing.z + s.motion.platform_velocity.z});
        platform_swing = Vec3{swing.x, 0.0f, swing.z};
        platform_velocity = s.motion.platform_velocity;
        platform_turn = s.motion.platform_turn;
    } else if (s.platform_jump && s.ground) {
        auto ground_entity = world.body_index.find(*s.ground);
        const Part* part = nullptr;
        if (ground_entity != world.body_index.end()) {
            if (auto e = entity_by_id(world, ground_entity->second)) {
                part = world.store.get<Part>(*e);
            }
        }
        if (part && part->platform_momentum) {
            platform_swing = Vec3{carry.swing.x / dt, 0.0f, carry.swing.z / dt};
            platform_turn = carry.turn;
            platform_velocity = Vec3{(carry.displacement.x - carry.swing.x) / dt, 0.0f,
                                     (carry.displacement.z - carry.swing.z) / dt};
            takeoff_speed = carry.displacement.y / dt;
        }
    }
    mv.on_kinematic = s.ground && world.kinematic_poses.contains(*s.ground);
    if (s.ground && carry.displacement != Vec3{}) {
        Vec3 at = carried_position(s, carry.displacement);
        if (at != s.position) {
            s.position = at;
            physics.set_body_pose(s.body.body, at, Quat{});
        }
    }

    // M. The one-off teleport or blink of an effect.
    std::optional<Vec3> teleport_to;
    bool teleported = false;
    if (auto effects = move_effects_of(world, s.player)) {
        for (const MoveEffect& e : effects->effects) {
            if (!effect_applies(e, s.tick) || (!e.to && !e.blink)) continue;
            if (e.to) {
                teleport_to = *e.to;
                teleported = true;
            } else if (e.blink && *e.blink != Vec3{} && finite(*e.blink)) {
                float l = length(*e.blink);
                Vec3 dir = scale(*e.blink, 1.0f / l);
                Vec3 from{s.position.x, s.position.y + 0.1f, s.position.z};
                float travel = swept(s, s.shape, from, dir, l, 0.02f, nullptr);
                Vec3 at = add(s.position, scale(dir, travel));
                if (at != s.position) {
                    s.position = at;
                    physics.set_body_pose(s.body.body, at, Quat{});
                }
            }
            break;
        }
    }

    // N. Translation of the step. The overlap, rise and arrival tests use the shape the body
    // has now: testing a crouch's lowered body with the standing capsule would find it deep in
    // the floor and throw it back up.
    physics::ShapeDesc stored_shape =
        world.store.has<Disguised>(s.entity)
            ? s.shape
            : physics::CapsuleShape{mv.crouched ? crouched_half_height : standing_half_height,
                                    character_radius};
    Vec3 translation =
        add(Vec3{s.horizontal.x * dt, (s.v_start + s.v_end) / 2.0f * dt, s.horizontal.z * dt},
            push_out(s, stored_shape));
    if (s.rules) translation = s.rules->plane_translation(view, s.position, translation);
    if (!finite(translation)) translation = Vec3{};

    // O and P. Other characters, then the controller move.
    physics::MoveOptions options;
    options.exclude = s.ignored;
    const bool pass = s.pass;
    if (world.mirror && !pass) {
        options.obstacles = mirror_obstacles(s, translation);
    } else {
        options.pass_characters = pass;
    }
    float y_before = s.position.y;
    physics::MoveOutcome outcome =
        physics.move_character_body_with(s.body.body, translation, dt, options);
    Vec3 position = outcome.position;

    // Q. A rise blocked by an edge: look for a free spot beside it.
    float v_after = s.v_end + takeoff_speed;
    if (v_after > 0.0f && (position.y - y_before) < translation.y - 0.001f) {
        float rise = position.y - y_before;
        float hop = std::max(translation.y - rise, 0.5f);
        std::vector<Vec3> dirs;
        Vec3 flat{-translation.x, 0.0f, -translation.z};
        float fl = length(flat);
        if (fl > 0.0f) dirs.push_back(scale(flat, 1.0f / fl));
        for (Vec3 d : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
            dirs.push_back(d);
        }
        auto free_at = [&](Vec3 at) {
            for (BodyHandle b : physics.bodies_in_shape(stored_shape, at, Quat{})) {
                if (meets(s, b)) return false;
            }
            return true;
        };
        bool found = false;
        for (float distance : {0.05f, 0.1f, 0.15f}) {
            for (Vec3 d : dirs) {
                Vec3 spot = add(position, scale(d, distance));
                if (free_at(spot) && free_at(Vec3{spot.x, spot.y + hop, spot.z})) {
                    position = spot;
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
        if (!found) {
            s.v_end *= std::clamp(rise / translation.y, 0.0f, 1.0f);
            v_after = s.v_end + takeoff_speed;
        }
    }

    // R. Arrival: bounces, teleporters and launches.
    // What the character touches matters only to modifiers and launch pads: without any, the
    // overlap test is left out.
    std::vector<ModifierRecord> modifiers = move_modifiers(world);
    const ecs::Pool<LaunchPad>* pads = world.store.pool<LaunchPad>();
    std::vector<ScriptId> touched;
    if (!modifiers.empty() || (pads && pads->size() > 0)) {
        touched = touching_ids(world, s.body.body, stored_shape, position);
    }
    auto records =
        modifiers_for_player(world, std::move(modifiers), s.player, position, s.tick, touched);
    auto from_effects = effect_modifiers_at(world, s.player, query_tick(world));
    records.insert(records.end(), from_effects.begin(), from_effects.end());
    float bounce = 0.0f;
    ScriptId bouncer = 0;
    std::optional<std::pair<ScriptId, Vec3>> teleporter;
    std::optional<std::pair<ScriptId, Vec3>> launch;
    for (const ModifierRecord& r : records) {
        if (r.modifier.bounce > bounce) {
            bounce = r.modifier.bounce;
            bouncer = r.source;
        }
        if (!teleporter && r.modifier.to) {
            auto target = entity_by_id(world, *r.modifier.to);
            const Transform* t = target ? world.store.get<Transform>(*target) : nullptr;
            if (t) {
                Vec3 to{t->position.x, t->position.y + box_top(world, *target) + feet + 0.05f,
                        t->position.z};
                teleporter = std::make_pair(r.source, to);
            }
        }
    }
    auto consider = [&](ScriptId source, Vec3 velocity) {
        if (!(velocity.y <= 0.0f || velocity.y > v_after)) return;
        if (!launch || source < launch->first) launch = std::make_pair(source, velocity);
    };
    for (ScriptId id : touched) {
        if (auto e = entity_by_id(world, id)) {
            if (const LaunchPad* pad = world.store.get<LaunchPad>(*e)) consider(id, pad->velocity);
        }
    }
    for (const ModifierRecord& r : records) {
        if (r.modifier.launch != Vec3{}) consider(r.source, r.modifier.launch);
    }
    bool launched = false, bounced = false, teleporter_used = false;
    float v_final = v_after;
    if (launch) {
        mv.push_velocity = Vec3{launch->second.x, 0.0f, launch->second.z};
        v_final = launch->second.y;
        launched = true;
    } else if (bounce > 0.0f && v_after < -3.0f && outcome.on_ground) {
        v_final = -bounce * v_after;
        bounced = true;
    }
    if (teleporter && !mv.on_teleporter) {
        teleport_to = teleporter->second;
        teleported = teleporter_used = true;
    }
    mv.on_teleporter = teleporter.has_value();
    mv.teleported = teleported;
    if (teleported) touch_entity_by_script_id(world, s.player);

    // S. Final position and write-back.
    Vec3 final_position = teleport_to.value_or(position);
    if (!finite(final_position)) final_position = position;
    if (s.rules) {
        final_position = s.rules->spawn_position(view, final_position);
        mv.push_velocity = s.rules->plane_velocity(view, mv.push_velocity);
        mv.walk_velocity = s.rules->plane_velocity(view, mv.walk_velocity);
    }
    if (final_position != outcome.position) {
        physics.set_body_pose(s.body.body, final_position, Quat{});
    }
    // Settings that were never checked (a NaN speed) must not reach the stored state.
    if (!std::isfinite(v_final)) v_final = 0.0f;
    for (Vec3* v : {&mv.push_velocity, &mv.walk_velocity, &mv.slide_direction, &platform_velocity,
                    &platform_swing}) {
        if (!finite(*v)) *v = Vec3{};
    }
    if (!std::isfinite(platform_turn)) platform_turn = 0.0f;
    bool landed = v_final <= 0.0f && outcome.on_ground;
    if (teleported) {
        mv.push_velocity = Vec3{};
        mv.walk_velocity = Vec3{};
        v_final = 0.0f;
    }
    if (landed || launched || teleported || bounced) {
        platform_velocity = platform_swing = Vec3{};
        platform_turn = 0.0f;
    }
    float yaw = s.input.yaw + carry.turn;
    if (std::isnan(yaw)) yaw = 0.0f;
    yaw = std::clamp(yaw, -1000000.0f, 1000000.0f);

    MoveState state;
    switch (s.mode) {
        case MoveMode::swim:
            state = MoveState::Swim;
            break;
        case MoveMode::climb:
            state = MoveState::Climb;
            break;
        case MoveMode::slide:
            state = MoveState::Slide;
            break;
        case MoveMode::crouch:
            state = MoveState::Crouch;
            break;
        default: {
            MoveState ground_state =
                s.mode == MoveMode::sprint ? MoveState::Sprint : MoveState::Walk;
            if (landed) {
                state = ground_state;
            } else if (v_final > 0.0f || !s.body.grounded || s.platform_jump) {
                state = mv.gliding ? MoveState::Glide : s.airborne;
            } else {
                state = ground_state;
            }
        }
    }

    bool grounded_now = landed && !teleported;
    PlayerBody body = s.body;
    body.ground = grounded_now ? outcome.ground : std::nullopt;
    body.last_ground = teleported ? std::nullopt : s.body.ground;
    body.position = final_position;
    body.vertical_speed = v_final;
    body.grounded = grounded_now;
    // The grace lasts one step: it comes from real ground at the start, never from the grace
    // itself, or a character that walked off a ledge would hover on.
    body.was_grounded = s.body.grounded && !teleported && !s.platform_jump;
    world.store.insert(s.entity, Transform{final_position, rotation::heading_rotation(yaw)});
    world.store.insert(s.entity, body);

    Motion motion = s.motion;
    motion.stamina = s.stamina;
    motion.velocity = Vec3{mv.push_velocity.x, v_final, mv.push_velocity.z};
    motion.slip = mv.walk_velocity_held ? mv.walk_velocity : Vec3{};
    motion.platform_velocity = platform_velocity;
    motion.platform_swing = platform_swing;
    motion.platform_turn = platform_turn;
    motion.jumps = has_move(motion.moves, MoveKind::double_jump)
                       ? static_cast<std::uint8_t>(
                             std::max(0, int(s.settings.air_jumps) - int(mv.air_jumps_used)))
                       : 0;
    motion.state = state;
    world.store.insert(s.entity, motion);
    world.store.insert(s.entity, mv);

    // T. Events.
    if (world.mirror) return;
    if (launched) {
        emit_block_event(world, player_controller_block, "Launched",
                         {Value::entity(s.player), Value::entity(launch->first)});
    }
    if (bounced) {
        emit_block_event(world, player_controller_block, "Bounced",
                         {Value::entity(s.player), Value::entity(bouncer)});
    }
    if (teleporter_used) {
        emit_block_event(world, player_controller_block, "Teleported",
                         {Value::entity(s.player), Value::entity(teleporter->first)});
    }
    if (motion.moves != 0 && state != s.motion.state) {
        emit_block_event(
            world, player_controller_block, "MoveChanged",
            {Value::entity(s.player), Value::string(std::string(move_state_name(s.motion.state))),
             Value::string(std::string(move_state_name(state)))});
    }
}

}  // namespace morva::world
