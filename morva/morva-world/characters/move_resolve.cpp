// The second half of the movement step: moving platforms, the one-off teleport or blink of an
// effect, pushing out of overlaps, the character-controller move, blocked rises, launches,
// bounces and teleporters on arrival, the write-back and the block events.

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/characters/move_step.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kits.h"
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

// Whether the player passes through the other characters, by the move's own settings.
bool passes_characters_with(const World& world, const MoveSettings& settings, ScriptId player) {
    const blocks::PlayerCollision mode = settings.player_collision;
    if (mode == blocks::PlayerCollision::pass) return true;
    if (mode == blocks::PlayerCollision::automatic && kit_characters_pass(world)) return true;
    return world.uses_places && in_owned_place(world, player);
}

bool characters_pass(const MoveStep& s) {
    return passes_characters_with(s.world, s.settings, s.player);
}

// Whether the body is another character's.
bool character_body(const World& world, BodyHandle h) { return is_character_body(world, h); }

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

// How the ground body moved the rider since the last step.
Carry platform_carry(const MoveStep& s, float feet) {
    Carry carry;
    if (!s.ground) return carry;
    auto it = s.world.kinematic_poses.find(*s.ground);
    if (it == s.world.kinematic_poses.end()) return carry;
    const Pose& before = it->second;
    Vec3 p1 = s.world.physics->body_position(*s.ground);
    Quat q1 = s.world.physics->body_rotation(*s.ground);
    Vec3 delta = p1 - before.position;
    Quat q0c{-before.rotation.x, -before.rotation.y, -before.rotation.z, before.rotation.w};
    Quat q = rotation::rotation_compose(q1, q0c);
    float t = (q.y == 0.0f && q.w == 0.0f) ? 0.0f : wrap_angle(2.0f * std::atan2(q.y, q.w));
    Vec3 reference{s.position.x, s.position.y - feet, s.position.z};
    Vec3 r = reference - before.position;
    Vec3 d = rotation::rotate_vector(q, r) - r;
    Vec3 e = turn_about_y(r, t) - r;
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

// The rider follows the platform's displacement, stopping short of what it meets.
Vec3 carried_position(const MoveStep& s, Vec3 displacement) {
    Vec3 at = s.position;
    float l = length(displacement);
    if (!(l > 0.0f) || !finite(displacement)) return at;
    Vec3 dir = displacement * (1.0f / l);
    Vec3 normal;
    float travelled = swept(s, s.shape, at, dir, l, 0.01f, &normal);
    at = at + dir * travelled;
    if (travelled < l) {
        Vec3 rest = dir * (l - travelled);
        rest = rest - normal * dot(rest, normal);
        float rl = length(rest);
        if (rl > 1e-6f) {
            Vec3 rdir = rest * (1.0f / rl);
            at = at + rdir * swept(s, s.shape, at, rdir, rl, 0.01f, nullptr);
        }
    }
    return at;
}

// The push out of what the character overlaps, per axis the deepest proposal.
Vec3 push_out(const MoveStep& s, const physics::ShapeDesc& shape) {
    Vec3 out;
    std::vector<physics::Penetration>& overlaps = s.scratch.overlaps;
    s.world.physics->shape_penetrations_into(
        shape, s.position, Quat{}, [&s](BodyHandle h) { return meets(s, h); }, overlaps);
    for (const physics::Penetration& p : overlaps) {
        if (!(p.depth >= 0.005f)) continue;
        Vec3 v = p.direction * p.depth;
        if (std::fabs(v.x) > std::fabs(out.x)) out.x = v.x;
        if (std::fabs(v.y) > std::fabs(out.y)) out.y = v.y;
        if (std::fabs(v.z) > std::fabs(out.z)) out.z = v.z;
    }
    return out;
}

// On a mirror world, characters without a body of their own meet the move as capsules.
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
        Vec3 d = t->position - s.position;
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

// What the steps of the second half hand each other.
struct Resolution {
    /// Height of the feet below the body's centre (m).
    float feet = 0.9f;
    Carry carry;
    /// The platform motion the player keeps in the air (m/s, m/s, rad per step) and the
    /// platform's rise at a jump off it (m/s).
    Vec3 platform_velocity;
    Vec3 platform_swing;
    float platform_turn = 0.0f;
    float takeoff_speed = 0.0f;
    /// Where an effect or a teleporter puts the player.
    std::optional<Vec3> teleport_to;
    bool teleported = false;
    /// The shape the body has now, for the overlap, rise and arrival tests.
    physics::ShapeDesc stored_shape;
    Vec3 translation;
    physics::MoveOutcome outcome;
    /// Where the controller move (and a free spot beside a blocked rise) left the body (m).
    Vec3 position;
    float y_before = 0.0f;
    /// Vertical speed after the move, and after arrival (m/s).
    float v_after = 0.0f;
    float v_final = 0.0f;
    ScriptId bouncer = 0;
    std::optional<std::pair<ScriptId, Vec3>> teleporter;
    std::optional<std::pair<ScriptId, Vec3>> launch;
    bool launched = false;
    bool bounced = false;
    bool teleporter_used = false;
    Vec3 final_position;
    bool landed = false;
    MoveState state = MoveState::Walk;
};

// Step: moving platforms carry a grounded rider (shift and turn); a jump off a platform
// with momentum takes its motion along, and an airborne player keeps what it took.
void ride_platform(MoveStep& s, Resolution& r) {
    World& world = s.world;
    Mover& mv = s.mover;
    const float dt = s.dt;
    Carry& carry = r.carry;
    carry = platform_carry(s, r.feet);
    mv.platform_turn_step = carry.turn;
    const ViewKind view = s.kit.view;
    if (s.rules) carry.displacement = s.rules->plane_velocity(view, carry.displacement);
    if (!s.grounded) {
        Vec3 swing = turn_about_y(s.motion.platform_swing, s.motion.platform_turn);
        s.horizontal = s.horizontal + Vec3{swing.x + s.motion.platform_velocity.x, 0.0f,
                                           swing.z + s.motion.platform_velocity.z};
        r.platform_swing = Vec3{swing.x, 0.0f, swing.z};
        r.platform_velocity = s.motion.platform_velocity;
        r.platform_turn = s.motion.platform_turn;
    } else if (s.platform_jump && s.ground) {
        auto ground_entity = world.body_index.find(*s.ground);
        const Part* part = nullptr;
        if (ground_entity != world.body_index.end()) {
            if (auto e = entity_by_id(world, ground_entity->second)) {
                part = world.store.get<Part>(*e);
            }
        }
        if (part && part->platform_momentum) {
            r.platform_swing = Vec3{carry.swing.x / dt, 0.0f, carry.swing.z / dt};
            r.platform_turn = carry.turn;
            r.platform_velocity = Vec3{(carry.displacement.x - carry.swing.x) / dt, 0.0f,
                                       (carry.displacement.z - carry.swing.z) / dt};
            r.takeoff_speed = carry.displacement.y / dt;
        }
    }
    mv.on_kinematic = s.ground && world.kinematic_poses.contains(*s.ground);
    if (s.ground && carry.displacement != Vec3{}) {
        Vec3 at = carried_position(s, carry.displacement);
        if (at != s.position) {
            s.position = at;
            world.physics->set_body_pose(s.body.body, at, Quat{});
        }
    }
}

// Step: the one-off teleport or blink of an effect (the first that applies at the tick).
void apply_effect_jump(MoveStep& s, Resolution& r) {
    World& world = s.world;
    auto effects = move_effects_of(world, s.player);
    if (!effects) return;
    for (const MoveEffect& e : effects->effects) {
        if (!effect_applies(e, s.tick) || (!e.to && !e.blink)) continue;
        if (e.to) {
            // A point no teleport could reach is no teleport.
            if (placeable(*e.to)) {
                r.teleport_to = *e.to;
                r.teleported = true;
            }
        } else if (e.blink && *e.blink != Vec3{} && finite(*e.blink)) {
            float l = length(*e.blink);
            // A blink so short that its length underflows to 0 has no direction: no blink.
            if (!(l > 0.0f)) break;
            Vec3 dir = *e.blink * (1.0f / l);
            Vec3 from{s.position.x, s.position.y + 0.1f, s.position.z};
            float travel = swept(s, s.shape, from, dir, l, 0.02f, nullptr);
            Vec3 at = s.position + dir * travel;
            if (at != s.position) {
                s.position = at;
                world.physics->set_body_pose(s.body.body, at, Quat{});
            }
        }
        break;
    }
}

// Step: the translation of the step, with the push out of overlaps. The overlap, rise and
// arrival tests use the shape the body has now: testing a crouch's lowered body with the
// standing capsule would find it deep in the floor and throw it back up.
void step_translation(MoveStep& s, Resolution& r) {
    const Mover& mv = s.mover;
    const float dt = s.dt;
    r.stored_shape =
        s.world.store.has<Disguised>(s.entity)
            ? s.shape
            : physics::CapsuleShape{mv.crouched ? crouched_half_height : standing_half_height,
                                    character_radius};
    r.translation =
        Vec3{s.horizontal.x * dt, (s.v_start + s.v_end) / 2.0f * dt, s.horizontal.z * dt} +
        push_out(s, r.stored_shape);
    if (s.rules) r.translation = s.rules->plane_translation(s.kit.view, s.position, r.translation);
    if (!finite(r.translation)) r.translation = Vec3{};
}

// Step: the controller move through the world, past the other characters as the room's
// collision rule says (a mirror world meets them as capsules).
void move_body(MoveStep& s, Resolution& r) {
    World& world = s.world;
    physics::MoveOptions options;
    options.exclude = s.ignored;
    const bool pass = s.pass;
    if (world.mirror && !pass) {
        options.obstacles = mirror_obstacles(s, r.translation);
    } else {
        options.pass_characters = pass;
    }
    r.y_before = s.position.y;
    r.outcome = world.physics->move_character_body_with(s.body.body, r.translation, s.dt, options);
    r.position = r.outcome.position;
}

// Step: a rise blocked by an edge looks for a free spot beside it; without one the rise is
// cut to what the move made.
void free_blocked_rise(MoveStep& s, Resolution& r) {
    PhysicsWorld& physics = *s.world.physics;
    const Vec3 translation = r.translation;
    r.v_after = s.v_end + r.takeoff_speed;
    if (!(r.v_after > 0.0f && (r.position.y - r.y_before) < translation.y - 0.001f)) return;
    float rise = r.position.y - r.y_before;
    float hop = std::max(translation.y - rise, 0.5f);
    std::vector<Vec3> dirs;
    Vec3 flat{-translation.x, 0.0f, -translation.z};
    float fl = length(flat);
    if (fl > 0.0f) dirs.push_back(flat * (1.0f / fl));
    for (Vec3 d : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        dirs.push_back(d);
    }
    auto free_at = [&](Vec3 at) {
        for (BodyHandle b : physics.bodies_in_shape(r.stored_shape, at, Quat{})) {
            if (meets(s, b)) return false;
        }
        return true;
    };
    for (float distance : {0.05f, 0.1f, 0.15f}) {
        for (Vec3 d : dirs) {
            Vec3 spot = r.position + d * distance;
            if (free_at(spot) && free_at(Vec3{spot.x, spot.y + hop, spot.z})) {
                r.position = spot;
                return;
            }
        }
    }
    s.v_end *= std::clamp(rise / translation.y, 0.0f, 1.0f);
    r.v_after = s.v_end + r.takeoff_speed;
}

// Step: arrival: launch pads and launching modifiers (the lowest id that lifts the player
// faster), else a bounce on landing; a teleporter is used once per stay on it.
void arrive(MoveStep& s, Resolution& r) {
    World& world = s.world;
    Mover& mv = s.mover;
    // What the character touches matters only to modifiers and launch pads: without any, the
    // overlap test is left out.
    const std::vector<ModifierRecord>& modifiers = s.scratch.world_modifiers(world);
    const ecs::Pool<LaunchPad>* pads = world.store.pool<LaunchPad>();
    std::vector<ScriptId>& touched = s.scratch.touched;
    touched.clear();
    if (!modifiers.empty() || (pads && pads->size() > 0)) {
        touching_ids(world, s.body.body, r.stored_shape, r.position, touched,
                     s.scratch.touched_bodies);
    }
    std::vector<ModifierRecord>& records = s.scratch.acting;
    modifiers_for_player(world, modifiers, s.player, r.position, s.tick, touched, records);
    auto from_effects = effect_modifiers_at(world, s.player, query_tick(world));
    records.insert(records.end(), from_effects.begin(), from_effects.end());
    float bounce = 0.0f;
    for (const ModifierRecord& m : records) {
        if (m.modifier.bounce > bounce) {
            bounce = m.modifier.bounce;
            r.bouncer = m.source;
        }
        if (!r.teleporter && m.modifier.to) {
            auto target = entity_by_id(world, *m.modifier.to);
            const Transform* t = target ? world.store.get<Transform>(*target) : nullptr;
            if (t) {
                Vec3 to{t->position.x, t->position.y + box_top(world, *target) + r.feet + 0.05f,
                        t->position.z};
                if (placeable(to)) r.teleporter = std::make_pair(m.source, to);
            }
        }
    }
    auto consider = [&](ScriptId source, Vec3 velocity) {
        if (!(velocity.y <= 0.0f || velocity.y > r.v_after)) return;
        if (!r.launch || source < r.launch->first) r.launch = std::make_pair(source, velocity);
    };
    for (ScriptId id : touched) {
        if (auto e = entity_by_id(world, id)) {
            if (const LaunchPad* pad = world.store.get<LaunchPad>(*e)) consider(id, pad->velocity);
        }
    }
    for (const ModifierRecord& m : records) {
        if (m.modifier.launch != Vec3{}) consider(m.source, m.modifier.launch);
    }
    r.v_final = r.v_after;
    if (r.launch) {
        mv.push_velocity = Vec3{r.launch->second.x, 0.0f, r.launch->second.z};
        r.v_final = r.launch->second.y;
        r.launched = true;
    } else if (bounce > 0.0f && r.v_after < -3.0f && r.outcome.on_ground) {
        r.v_final = -bounce * r.v_after;
        r.bounced = true;
    }
    if (r.teleporter && !mv.on_teleporter) {
        r.teleport_to = r.teleporter->second;
        r.teleported = r.teleporter_used = true;
    }
    mv.on_teleporter = r.teleporter.has_value();
    mv.teleported = r.teleported;
    if (r.teleported) touch_entity_by_script_id(world, s.player);
}

// Step: the final position (kept to the kit's plane), non-finite speeds dropped, what a
// landing, launch, bounce or teleport resets, and the movement state the step ends in.
void settle(MoveStep& s, Resolution& r) {
    Mover& mv = s.mover;
    const ViewKind view = s.kit.view;
    r.final_position = r.teleport_to.value_or(r.position);
    // A move that came out of the physics not finite leaves the player where it began.
    if (!finite(r.final_position)) r.final_position = r.position;
    if (!finite(r.final_position)) r.final_position = s.position;
    if (!finite(r.final_position)) r.final_position = s.body.position;
    if (s.rules) {
        r.final_position = s.rules->spawn_position(view, r.final_position);
        mv.push_velocity = s.rules->plane_velocity(view, mv.push_velocity);
        mv.walk_velocity = s.rules->plane_velocity(view, mv.walk_velocity);
    }
    if (r.final_position != r.outcome.position) {
        s.world.physics->set_body_pose(s.body.body, r.final_position, Quat{});
    }
    // Settings that were never checked (a NaN speed) must not reach the stored state.
    if (!std::isfinite(r.v_final)) r.v_final = 0.0f;
    for (Vec3* v : {&mv.push_velocity, &mv.walk_velocity, &mv.slide_direction, &r.platform_velocity,
                    &r.platform_swing}) {
        if (!finite(*v)) *v = Vec3{};
    }
    if (!std::isfinite(r.platform_turn)) r.platform_turn = 0.0f;
    r.landed = r.v_final <= 0.0f && r.outcome.on_ground;
    if (r.teleported) {
        mv.push_velocity = Vec3{};
        mv.walk_velocity = Vec3{};
        r.v_final = 0.0f;
    }
    if (r.landed || r.launched || r.teleported || r.bounced) {
        r.platform_velocity = r.platform_swing = Vec3{};
        r.platform_turn = 0.0f;
    }

    switch (s.mode) {
        case MoveMode::swim:
            r.state = MoveState::Swim;
            break;
        case MoveMode::climb:
            r.state = MoveState::Climb;
            break;
        case MoveMode::slide:
            r.state = MoveState::Slide;
            break;
        case MoveMode::crouch:
            r.state = MoveState::Crouch;
            break;
        default: {
            MoveState ground_state =
                s.mode == MoveMode::sprint ? MoveState::Sprint : MoveState::Walk;
            if (r.landed) {
                r.state = ground_state;
            } else if (r.v_final > 0.0f || !s.body.grounded || s.platform_jump) {
                r.state = mv.gliding ? MoveState::Glide : s.airborne;
            } else {
                r.state = ground_state;
            }
        }
    }
}

// Step: the write-back of the transform, body, motion and move memory.
void write_back(MoveStep& s, const Resolution& r) {
    World& world = s.world;
    const Mover& mv = s.mover;
    float yaw = s.input.yaw + r.carry.turn;
    if (std::isnan(yaw)) yaw = 0.0f;
    yaw = std::clamp(yaw, -1000000.0f, 1000000.0f);

    bool grounded_now = r.landed && !r.teleported;
    PlayerBody body = s.body;
    body.ground = grounded_now ? r.outcome.ground : std::nullopt;
    body.last_ground = r.teleported ? std::nullopt : s.body.ground;
    body.position = r.final_position;
    body.vertical_speed = r.v_final;
    body.grounded = grounded_now;
    // The grace lasts one step: it comes from real ground at the start, never from the grace
    // itself, or a character that walked off a ledge would hover on.
    body.was_grounded = s.body.grounded && !r.teleported && !s.platform_jump;
    world.store.insert(s.entity, Transform{r.final_position, rotation::heading_rotation(yaw)});
    world.store.insert(s.entity, body);

    Motion motion = s.motion;
    motion.stamina = s.stamina;
    motion.velocity = Vec3{mv.push_velocity.x, r.v_final, mv.push_velocity.z};
    motion.slip = mv.walk_velocity_held ? mv.walk_velocity : Vec3{};
    motion.platform_velocity = r.platform_velocity;
    motion.platform_swing = r.platform_swing;
    motion.platform_turn = r.platform_turn;
    motion.jumps = has_move(motion.moves, MoveKind::double_jump)
                       ? static_cast<std::uint8_t>(
                             std::max(0, int(s.settings.air_jumps) - int(mv.air_jumps_used)))
                       : 0;
    motion.state = r.state;
    world.store.insert(s.entity, motion);
    world.store.insert(s.entity, mv);
}

// Step: the block events of the step (none on a mirror world).
void emit_move_events(MoveStep& s, const Resolution& r) {
    World& world = s.world;
    if (world.mirror) return;
    if (r.launched) {
        emit_block_event(world, world.known_events.launched,
                         {Value::entity(s.player), Value::entity(r.launch->first)});
    }
    if (r.bounced) {
        emit_block_event(world, world.known_events.bounced,
                         {Value::entity(s.player), Value::entity(r.bouncer)});
    }
    if (r.teleporter_used) {
        emit_block_event(world, world.known_events.teleported,
                         {Value::entity(s.player), Value::entity(r.teleporter->first)});
    }
    if (s.motion.moves != 0 && r.state != s.motion.state) {
        emit_block_event(
            world, world.known_events.move_changed,
            {Value::entity(s.player), Value::string(std::string(move_state_name(s.motion.state))),
             Value::string(std::string(move_state_name(r.state)))});
    }
}

}  // namespace

void resolve_move(MoveStep& s) {
    Resolution r;
    r.feet = s.mover.crouched ? 0.65f : 0.9f;
    s.pass = characters_pass(s);
    ride_platform(s, r);
    apply_effect_jump(s, r);
    step_translation(s, r);
    move_body(s, r);
    free_blocked_rise(s, r);
    arrive(s, r);
    settle(s, r);
    write_back(s, r);
    emit_move_events(s, r);
}

bool passes_characters(const World& world, ScriptId player) {
    return passes_characters_with(world, read_move_settings(world), player);
}

bool is_character_body(const World& world, BodyHandle body) {
    auto owner = world.body_index.find(body);
    auto entity =
        owner != world.body_index.end() ? entity_by_id(world, owner->second) : std::nullopt;
    const PlayerBody* held = entity ? world.store.get<PlayerBody>(*entity) : nullptr;
    return held && held->body == body;
}

}  // namespace morva::world
