// The first half of the movement step, as a chain of named steps over one `MoveStep`: the
// hand-offs to a vehicle seat or a kit, gathering, modifiers and lingering speeds, the
// controls, the ground mode (swim, climb, slide, crouch, sprint, walk), vertical speeds (jumps,
// walls, the glider), velocities, stamina and the crouch shape. `resolve_move` carries on from
// the velocities.

#include "morva/morva-world/characters/move.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "morva/morva-physics/gather_scope.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/characters/move_step.h"
#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/engine_values.h"

namespace morva::world {

namespace {

constexpr float ladder_reach = 0.65f;
constexpr float wall_reach = 0.55f;
// How far (m) around the character's bounds a move gathers the colliders for its queries: the
// ladder and wall probes, the push out of overlaps and a body move of up to about 0.85 m (the
// controller gathers for itself beyond that).
constexpr float move_reach = 1.5f;
// The speed a ladder's top hop leaves the ground with: a jump of the default height (m/s).
const float ledge_hop = std::sqrt(40.0f * MoveSettings{}.jump_height);

// The action ids whose buttons the player may hold: none for a spectator or an entity without
// a player record.
const std::vector<std::string>* held_action_ids(const World& world, ScriptId player) {
    auto entry = player_entry(world, player);
    if (!entry || player_mode(world, player) == PlayerMode::Spectating) return nullptr;
    return &entry->second->action_ids;
}

bool held(const std::vector<std::string>* ids, const ControlInput& input, std::string_view id) {
    if (!ids) return false;
    for (std::size_t i = 0; i < ids->size() && i < 32; ++i) {
        if ((*ids)[i] == id) return (input.held_actions >> i) & 1u;
    }
    return false;
}

// The entity of a body through the body index.
std::optional<ecs::Entity> body_entity(const World& world, BodyHandle body) {
    auto it = world.body_index.find(body);
    if (it == world.body_index.end()) return std::nullopt;
    return entity_by_id(world, it->second);
}

// Step: merges the modifiers, effects and lingering speeds acting on the player into the
// step (speed, jump and gravity scales, friction, force, flow, a swimming modifier's water).
// The world's modifiers come from the tick's scratch, walked once for all players.
void gather_modifiers(MoveStep& s) {
    World& world = s.world;
    std::optional<float>& modifier_water = s.modifier_water;
    const std::vector<ModifierRecord>& all = s.scratch.world_modifiers(world);
    bool lingering = world.store.has<Lingering>(s.entity);
    bool effects = world.store.has<MoveEffects>(s.entity);
    if (all.empty() && !lingering && !effects) return;
    std::vector<ScriptId>& touched = s.scratch.touched;
    touching_ids(world, s.body.body, s.shape, s.position, touched, s.scratch.touched_bodies);
    std::vector<ModifierRecord>& records = s.scratch.acting;
    modifiers_for_player(world, all, s.player, s.position, s.tick, touched, records);
    auto from_effects = effect_modifiers_at(world, s.player, query_tick(world));
    records.insert(records.end(), from_effects.begin(), from_effects.end());

    float speed = 1.0f, jump = 1.0f, gravity = 1.0f;
    struct Touch {
        ScriptId source;
        float speed;
        Linger linger;
    };
    std::vector<Touch> touched_lingers;
    for (const ModifierRecord& r : records) {
        const MoveModifier& m = r.modifier;
        auto linger = linger_of(world, r.source);
        if (linger) touched_lingers.push_back({r.source, m.speed, *linger});
        speed *= linger ? 1.0f : m.speed;
        jump *= m.jump;
        gravity *= m.gravity;
        if (!std::isnan(m.friction) && m.friction < s.friction) s.friction = m.friction;
        s.force = s.force + m.force;
        s.flow = s.flow + m.flow;
        if (m.swim && !modifier_water && r.source != s.player) {
            auto source = entity_by_id(world, r.source);
            const Part* part = source ? world.store.get<Part>(*source) : nullptr;
            if (part) {
                WaterInfo water = volume_top_at(world, r.source, *part, s.position);
                if (water.found) modifier_water = water.surface;
            }
        }
    }

    // Lingering speeds: released when left, stacked when touched again before they ran out.
    std::uint32_t now = query_tick(world);
    Lingering list;
    if (const Lingering* stored = world.store.get<Lingering>(s.entity)) list = *stored;
    for (LingerEntry& e : list.entries) {
        bool touching = std::any_of(touched_lingers.begin(), touched_lingers.end(),
                                    [&](const Touch& t) { return e.source == t.source; });
        if (e.until != 0 || touching) continue;
        auto linger = e.source ? linger_of(world, *e.source) : std::nullopt;
        double seconds = linger ? linger->seconds : 0.0;
        double ticks = std::max(1.0, std::round(seconds * world.tick_hz));
        double until = double(now) + ticks;
        e.until = until >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(until);
    }
    for (const Touch& t : touched_lingers) {
        auto it = std::find_if(list.entries.begin(), list.entries.end(),
                               [&](const LingerEntry& e) { return e.source == t.source; });
        if (it == list.entries.end()) {
            list.entries.push_back(LingerEntry{t.source, t.speed, 1, 0});
        } else if (it->until != 0) {
            if (now >= it->until) {
                *it = LingerEntry{t.source, t.speed, 1, 0};
            } else {
                it->stacks = std::min(it->stacks + 1, std::max<std::uint32_t>(t.linger.stacks, 1));
                it->until = 0;
            }
        }
    }
    std::erase_if(list.entries,
                  [&](const LingerEntry& e) { return !(e.until == 0 || e.until > now); });
    if (list.entries.size() > 16) list.entries.resize(16);
    float factor = 1.0f;
    for (const LingerEntry& e : list.entries) factor *= std::pow(e.speed, float(e.stacks));
    const Lingering* stored = world.store.get<Lingering>(s.entity);
    bool same = stored && stored->entries.size() == list.entries.size() &&
                std::equal(list.entries.begin(), list.entries.end(), stored->entries.begin(),
                           [](const LingerEntry& a, const LingerEntry& b) {
                               return a.source == b.source && a.speed == b.speed &&
                                      a.stacks == b.stacks && a.until == b.until;
                           });
    if (list.entries.empty()) {
        if (stored) world.store.remove<Lingering>(s.entity);
    } else if (!same) {
        world.store.insert(s.entity, std::move(list));
    }
    s.speed_scale = speed * factor;
    s.gravity *= gravity;
    s.jump_scale = jump;
}

// The ray probe for a ladder ahead; its normal when the player faces one.
std::optional<Vec3> ladder_ahead(const MoveStep& s, Vec3 facing) {
    const World& world = s.world;
    if (!world.physics) return std::nullopt;
    // Without a climbing modifier or a climbable part anywhere, nothing ahead can be a ladder.
    const auto* modifiers = world.store.pool<MoveModifier>();
    const auto* climbables = world.store.pool<Climbable>();
    const bool climbable =
        has_move(s.motion.moves, MoveKind::climb) && climbables && climbables->size() > 0;
    if (!climbable && !(modifiers && modifiers->size() > 0)) return std::nullopt;
    BodyHandle own = s.body.body;
    auto hit = world.physics->cast_ray_filtered(s.position, facing, ladder_reach,
                                                [own](BodyHandle h) { return h != own; });
    if (!hit) return std::nullopt;
    auto entity = body_entity(world, hit->body);
    if (!entity) return std::nullopt;
    const MoveModifier* m = world.store.get<MoveModifier>(*entity);
    bool ladder = (m && m->on && m->climb) || (has_move(s.motion.moves, MoveKind::climb) &&
                                               world.store.has<Climbable>(*entity));
    if (!ladder || !(dot(hit->normal, facing) < -0.5f)) return std::nullopt;
    return hit->normal;
}

// The nearest wall within reach, its horizontal normal.
std::optional<Vec3> wall_beside(const MoveStep& s) {
    const World& world = s.world;
    if (!world.physics) return std::nullopt;
    BodyHandle own = s.body.body;
    std::optional<physics::RayHit> best;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.7853982f;
        Vec3 dir{std::cos(a), 0.0f, std::sin(a)};
        auto hit = world.physics->cast_ray_filtered(s.position, dir, wall_reach,
                                                    [own](BodyHandle h) { return h != own; });
        if (!hit || !(std::fabs(hit->normal.y) < 0.3f)) continue;
        if (!best || hit->distance < best->distance) best = hit;
    }
    if (!best) return std::nullopt;
    Vec3 n{best->normal.x, 0.0f, best->normal.z};
    float l = length(n);
    if (!(l > 0.0f)) return std::nullopt;
    return n * (1.0f / l);
}

// Clamps without the precondition of std::clamp: settings that were never checked may give a
// lower bound above the upper one.
float bounded(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

bool can_start(const MoveStep& s) {
    return s.settings.stamina <= 0.0f || s.motion.stamina >= std::min(s.settings.stamina, 0.5f);
}

// The body of the entity the move passes through: its part body, else its character body.
std::optional<BodyHandle> ignored_body(const World& world, ScriptId player) {
    auto id = move_ignores(world, player);
    auto entity = id ? entity_by_id(world, *id) : std::nullopt;
    if (!entity) return std::nullopt;
    if (const PartBody* part = world.store.get<PartBody>(*entity)) return part->body;
    if (const PlayerBody* body = world.store.get<PlayerBody>(*entity)) return body->body;
    return std::nullopt;
}

}  // namespace

std::optional<ScriptId> move_ignores(const World& world, ScriptId player) {
    for (const BlockConfig& config : world.blocks) {
        const auto& hook = config.descriptor.carried_entity;
        if (!hook) continue;
        if (auto id = hook(world, player)) return id;
    }
    return std::nullopt;
}

physics::ShapeDesc character_shape(const World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (const Disguised* d = entity ? world.store.get<Disguised>(*entity) : nullptr) {
        // A disguise takes the body of the part's shape; the figures that stand upright (the
        // barrel and the chair) keep narrower boxes, and the round ones a cylinder.
        switch (part_shape(d->shape)) {
            case PartShape::sphere:
                return physics::BallShape{0.5f};
            case PartShape::cylinder:
            case PartShape::cone:
            case PartShape::torus:
                return physics::CylinderShape{0.5f, 0.5f};
            case PartShape::barrel:
                return physics::BoxShape{{0.35f, 0.5f, 0.35f}};
            case PartShape::chair:
                return physics::BoxShape{{0.3f, 0.5f, 0.3f}};
            case PartShape::box:
            case PartShape::crate:
            case PartShape::wedge:
            case PartShape::count:
                break;
        }
        return physics::BoxShape{{0.5f, 0.5f, 0.5f}};
    }
    const Mover* mover = entity ? world.store.get<Mover>(*entity) : nullptr;
    bool crouched = mover && mover->crouched;
    return physics::CapsuleShape{crouched ? crouched_half_height : standing_half_height,
                                 character_radius};
}

VehicleControl driver_control(const World& world, ScriptId player, const ControlInput& input) {
    VehicleControl control;
    if (is_frozen(world, player)) return control;
    const std::vector<std::string>* ids = held_action_ids(world, player);
    auto held = [&](std::string_view action) { return morva::world::held(ids, input, action); };
    float stick_x = std::isfinite(input.stick.x) ? input.stick.x : 0.0f;
    float stick_y = std::isfinite(input.stick.y) ? input.stick.y : 0.0f;
    float gas = held("gas") ? 1.0f : 0.0f;
    float brake = held("brake") ? 1.0f : 0.0f;
    control.throttle = std::clamp(gas - stick_y - brake, -1.0f, 1.0f);
    control.steer = std::clamp(stick_x, -1.0f, 1.0f);
    control.drift = held("drift");
    control.boost = held("boost");
    return control;
}

void step_player_move(World& world, ScriptId player, const ControlInput& input) {
    MoveScratch scratch;
    step_player_move(world, player, input, scratch);
}

void step_player_move(World& world, ScriptId player, const ControlInput& input,
                      MoveScratch& scratch) {
    std::uint32_t tick = world.effect_tick.value_or(world.tick);
    move_character(world, player, input, tick, scratch);
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    const MoveEffects* stored = world.store.get<MoveEffects>(*entity);
    if (!stored) return;
    MoveEffects copy = *stored;
    for (MoveEffect& e : copy.effects) {
        if (effect_applies(e, tick) && (e.to || e.blink)) {
            e.to.reset();
            e.blink.reset();
            break;
        }
    }
    std::erase_if(copy.effects, [&](const MoveEffect& e) {
        return (e.until - 1u < tick + 1u) || effect_is_neutral(e);
    });
    if (move_effects_equal(copy.effects, stored->effects)) return;
    if (copy.effects.empty()) {
        world.store.remove<MoveEffects>(*entity);
    } else {
        world.store.insert(*entity, std::move(copy));
    }
}

const std::vector<ModifierRecord>& MoveScratch::world_modifiers(const World& world) {
    if (!collected) {
        move_modifiers_into(world, modifiers);
        collected = true;
    }
    return modifiers;
}

namespace {

// Step: a seated player moves with its vehicle: the driver steers it, a passenger is carried.
// True when the seat took the move; a seat whose vehicle is gone is left (outside the mirror).
bool ride_vehicle(World& world, ScriptId player, ecs::Entity entity, const ControlInput& input) {
    const Seat* seat = world.store.get<Seat>(entity);
    if (!seat) return false;
    const Seat held = *seat;
    auto vehicle = entity_by_id(world, held.vehicle);
    if (vehicle && world.store.has<Vehicle>(*vehicle)) {
        const VehicleHooks& hooks = vehicle_hooks(world);
        if (held.index != 1) {
            if (hooks.place_riders) hooks.place_riders(world, held.vehicle);
        } else if (hooks.drive) {
            hooks.drive(world, held.vehicle, driver_control(world, player, input));
        }
        if (auto again = entity_by_id(world, player)) {
            if (Mover* mover = world.store.get_mut<Mover>(*again)) mover->teleported = false;
        }
        return true;
    }
    if (!world.mirror) leave_vehicle_seat(world, player);
    return false;
}

// Step: the first installed kit that fills the movement slot may move the player itself.
bool kit_moves_player(World& world, ScriptId player, const ControlInput& input) {
    for (const blocks::KitEntry& kit : world.kits) {
        if (!kit.second.movement) continue;
        return kit.second.movement(world, player, input);
    }
    return false;
}

// Step: what the move starts from: the stored body, move memory and motion, whether the
// player is frozen, the input with its non-finite parts dropped and its stick at most 1 long,
// the shape, the settings and the walk speed.
void gather_step(MoveStep& s, const PlayerBody& stored) {
    World& world = s.world;
    s.body = stored;
    s.position = s.body.position;
    if (const Mover* m = world.store.get<Mover>(s.entity)) s.mover = *m;
    if (const Motion* m = world.store.get<Motion>(s.entity)) s.motion = *m;
    const Player* record = world.store.get<Player>(s.entity);
    s.frozen = record && record->frozen;
    if (!s.frozen) {
        for (const MoveEffect& e : active_effects_at(world, s.player, s.tick)) s.frozen |= e.freeze;
    }
    ControlInput& input = s.input;
    if (s.frozen) input.stick = Stick{};
    if (!std::isfinite(input.stick.x) || !std::isfinite(input.stick.y)) input.stick = Stick{};
    // At most 1 long, as `sanitize_input` holds every input from outside: an input given here
    // unchecked would otherwise walk at any speed.
    if (float l = std::hypot(input.stick.x, input.stick.y); l > 1.0f) {
        input.stick = Stick{input.stick.x / l, input.stick.y / l};
    }
    if (!std::isfinite(input.yaw)) input.yaw = 0.0f;
    s.shape = character_shape(world, s.player);
    s.ignored = ignored_body(world, s.player);
    s.disguised = world.store.has<Disguised>(s.entity);

    s.settings = read_move_settings(world);
    s.kit.settings = s.settings;
    s.walk_speed = s.settings.walk_speed;
    if (const SpeedScale* scale_of = world.store.get<SpeedScale>(s.entity)) {
        s.walk_speed *= scale_of->scale;
    }
    s.dt = 1.0f / float(std::max<std::uint32_t>(world.tick_hz, 1));
}

// Step: the controls of the move: the jump speed, the ground the move starts on (the step's
// grace included), the facing and wish along the view yaw, the held buttons, and the kit's
// steering and timers; landing resets the air jumps, the glider and the wall jumped from.
void prepare_controls(MoveStep& s) {
    World& world = s.world;
    const ControlInput& input = s.input;
    s.jump_speed = std::sqrt(std::max(40.0f * s.settings.jump_height * s.jump_scale, 0.0f));
    if (s.body.grounded) {
        s.grounded = true;
        s.ground = s.body.ground;
    } else if (s.body.was_grounded && s.body.vertical_speed <= 0.0f) {
        s.grounded = true;
        s.ground = s.body.last_ground;
    }
    s.facing = Vec3{-std::sin(input.yaw), 0.0f, -std::cos(input.yaw)};
    const float sx = input.stick.x, sy = input.stick.y;
    s.stick_y = sy;
    s.wish = Vec3{sx * std::cos(input.yaw) + sy * std::sin(input.yaw), 0.0f,
                  sy * std::cos(input.yaw) - sx * std::sin(input.yaw)};
    const std::vector<std::string>* action_ids = held_action_ids(world, s.player);
    s.sprint_held = held(action_ids, input, "sprint");
    s.crouch_held = held(action_ids, input, "crouch");
    Mover& mv = s.mover;
    s.rules = kit_move_rules(world);
    s.kit.dt = s.dt;
    s.kit.vertical_speed = s.body.vertical_speed;
    s.kit.gravity = s.gravity;
    s.kit.view = world_view(world);
    s.kit.grounded = s.grounded;
    s.kit.jump_held = input.jump_held != 0;
    if (s.rules) {
        s.wish = s.rules->steer(s.kit, s.wish);
        if (!finite(s.wish)) s.wish = Vec3{};
    }
    mv.jumped_in_air = false;
    if (s.rules) s.rules->tick(s.kit, mv.kit_state);
    if (s.grounded) {
        mv.air_jumps_used = 0;
        mv.gliding = false;
        mv.wall_normal = Vec3{};
    }
    s.stand_ok = !mv.crouched || can_stand_up(world, s.body.body, s.position);
    s.start_state = s.motion.state;
}

// Sprinting needs the button, the move, a stick past the dead zone, no crouch, and stamina: at
// least min(0.5 s, the setting) to start, any left to go on.
bool sprint_allowed(const MoveStep& s, bool want_crouch) {
    const MoveSettings& st = s.settings;
    return s.sprint_held && has_move(s.motion.moves, MoveKind::sprint) && length(s.wish) > 0.1f &&
           !want_crouch &&
           (st.stamina <= 0.0f ||
            (s.motion.stamina > 0.0f &&
             s.motion.stamina >=
                 (s.start_state == MoveState::Sprint ? 0.0f : std::min(st.stamina, 0.5f))));
}

// A jump: the step starts at the jump speed and ends one tick of gravity later.
void take_off(MoveStep& s) {
    s.v_start = s.jump_speed;
    s.v_end = s.jump_speed - s.gravity * s.dt;
}

// Step: the ground mode, first that applies: swim (water at the player or a swimming
// modifier), climb (a ladder ahead while the stick pushes), then for a disguised player only
// sprint or walk, else slide, crouch, sprint or walk. Swim and climb set both velocities.
void choose_ground_mode(MoveStep& s) {
    World& world = s.world;
    const MoveSettings& st = s.settings;
    Mover& mv = s.mover;
    const std::uint16_t moves = s.motion.moves;
    const float dt = s.dt;
    const float sy = s.stick_y;
    std::optional<WaterInfo> water;
    if (has_move(moves, MoveKind::swim)) {
        WaterInfo old = water_volume_at(world, s.position);
        if (old.found) water = old;
    }
    if (!water && s.modifier_water) water = WaterInfo{true, *s.modifier_water, Vec3{}};
    std::optional<Vec3> ladder;
    if (!water && !s.frozen && std::fabs(sy) >= 0.1f && !(sy > 0.0f && s.grounded)) {
        ladder = ladder_ahead(s, s.facing);
    }
    if (water) {
        mv.air_jumps_used = 0;
        mv.gliding = false;
        s.mode = MoveMode::swim;
        float y = s.position.y;
        float goal = s.crouch_held ? -st.swim_speed
                                   : bounded((water->surface - 0.3f - y) * 3.0f, -st.swim_speed,
                                             st.swim_speed);
        float base = s.body.vertical_speed;
        if (s.input.jump)
            base = y > water->surface - 0.6f ? s.jump_speed : std::max(base, st.swim_speed);
        s.v_start = base;
        s.v_end = base + std::clamp(goal - base, -15.0f * dt, 15.0f * dt);
        s.target = water->current + s.wish * st.swim_speed;
        s.horizontal_set = true;
        s.crouch = mv.crouched && !s.stand_ok;
    } else if (ladder) {
        mv.air_jumps_used = 0;
        mv.gliding = false;
        s.mode = MoveMode::climb;
        if (s.input.jump) {
            mv.push_velocity = *ladder * 4.0f;
            take_off(s);
            s.target = Vec3{};
        } else {
            s.v_start = s.v_end = -st.climb_speed * sy;
            s.target = Vec3{-0.5f * ladder->x, 0.0f, -0.5f * ladder->z};
        }
        s.horizontal_set = true;
        s.crouch = mv.crouched && !s.stand_ok;
    } else if (s.disguised) {
        // A disguised player neither slides nor crouches.
        mv.slide_left = 0.0f;
        s.crouch = false;
        if (sprint_allowed(s, false)) {
            s.mode = MoveMode::sprint;
            s.sprinting = true;
            s.multiplier = st.sprint_speed;
        }
    } else {
        if (has_move(moves, MoveKind::slide) && s.crouch_held &&
            s.start_state == MoveState::Sprint && s.grounded && mv.slide_left <= 0.0f) {
            mv.slide_left = st.slide_seconds;
            float l = length(s.wish);
            mv.slide_direction = l > 0.0f ? s.wish * (1.0f / l) : Vec3{};
        }
        bool sliding = false;
        if (mv.slide_left > 0.0f) {
            mv.slide_left = s.crouch_held && !s.frozen ? std::max(mv.slide_left - dt, 0.0f) : 0.0f;
            if (mv.slide_left > 0.0f) {
                sliding = true;
                s.mode = MoveMode::slide;
                s.crouch = true;
                s.wish = mv.slide_direction;
                float share = st.slide_seconds > 0.0f ? mv.slide_left / st.slide_seconds : 0.0f;
                s.multiplier = st.crouch_speed +
                               bounded(share, 0.0f, 1.0f) * (st.sprint_speed - st.crouch_speed);
            }
        }
        if (!sliding) {
            bool want_crouch = false;
            if (has_move(moves, MoveKind::crouch) && s.crouch_held) {
                want_crouch = mv.crouched || s.grounded;
            } else {
                want_crouch = mv.crouched && !s.stand_ok;
            }
            bool sprint_ok = sprint_allowed(s, want_crouch);
            if (want_crouch) {
                s.mode = MoveMode::crouch;
                s.crouch = true;
                s.multiplier = st.crouch_speed;
            } else if (sprint_ok) {
                s.mode = MoveMode::sprint;
                s.sprinting = true;
                s.multiplier = st.sprint_speed;
            }
        }
    }
}

// Step, for the modes that left the vertical speed open: the ledge hop off a ladder's top,
// standing or falling, then jumps (from the ground or its kit grace, off a wall, in the air),
// the glider switched by a spare press, the kit's jump cut and the glider's fall limit.
void set_vertical_speeds(MoveStep& s) {
    if (s.horizontal_set) return;
    const ControlInput& input = s.input;
    const MoveSettings& st = s.settings;
    Mover& mv = s.mover;
    const std::uint16_t moves = s.motion.moves;
    const float dt = s.dt;
    const float g = s.gravity;
    const blocks::MoveRules* rules = s.rules;
    const blocks::KitMoveContext& kit = s.kit;
    std::optional<Vec3> wall;
    if (has_move(moves, MoveKind::wall_jump) && !s.grounded) wall = wall_beside(s);
    if (s.start_state == MoveState::Climb && !s.frozen && s.stick_y <= -0.1f) {
        s.v_start = ledge_hop;
        s.v_end = ledge_hop - 20.0f * dt;
    } else if (s.grounded) {
        s.v_start = s.v_end = 0.0f;
    } else {
        s.v_start = s.body.vertical_speed;
        s.v_end = s.body.vertical_speed - g * dt;
    }
    const bool pressed = input.jump != 0;
    const bool ground_jump =
        rules ? rules->jump_now(kit, mv.kit_state, pressed) : pressed && s.grounded;
    if (ground_jump) {
        take_off(s);
        mv.slide_left = 0.0f;
        s.platform_jump = st.platform_momentum && s.jump_speed > 0.0f && s.grounded;
        if (rules) rules->jumped(kit, mv.kit_state, true);
    } else if (pressed) {
        if (wall && dot(mv.wall_normal, *wall) < 0.5f) {
            mv.push_velocity = *wall * st.wall_jump_push;
            mv.wall_normal = *wall;
            mv.gliding = false;
            mv.jumped_in_air = true;
            take_off(s);
        } else if (has_move(moves, MoveKind::double_jump) && mv.air_jumps_used < st.air_jumps) {
            ++mv.air_jumps_used;
            mv.gliding = false;
            mv.jumped_in_air = true;
            take_off(s);
            if (rules) rules->jumped(kit, mv.kit_state, false);
        } else if (has_move(moves, MoveKind::glide)) {
            if (mv.gliding) {
                mv.gliding = false;
            } else if (can_start(s)) {
                mv.gliding = true;
            } else if (rules) {
                rules->press_unused(kit, mv.kit_state);
            }
        } else if (rules) {
            rules->press_unused(kit, mv.kit_state);
        }
    }
    if (rules) {
        auto [start, end] = rules->cut_jump(kit, mv.kit_state, {s.v_start, s.v_end});
        s.v_start = start;
        s.v_end = end;
    }
    if (has_move(moves, MoveKind::glide) && mv.gliding) {
        if (st.stamina <= 0.0f || s.motion.stamina > 0.0f) {
            s.v_start = std::max(s.v_start, -st.glide_fall);
            s.v_end = std::max(s.v_end, -st.glide_fall);
        } else {
            mv.gliding = false;
        }
    }
    s.airborne = wall ? MoveState::Wall : MoveState::Air;
}

// Step: the horizontal velocity (the walk eased on slippery ground, taken at once, or
// accelerated by the kit), pushes and flows on top, and a vertical force.
void set_velocities(MoveStep& s) {
    Mover& mv = s.mover;
    const float dt = s.dt;
    const float g = s.gravity;
    const blocks::MoveRules* rules = s.rules;
    if (!s.horizontal_set) {
        s.target = s.wish * (s.walk_speed * s.speed_scale * s.multiplier);
    }
    if (s.friction < 1.0f && s.grounded) {
        float k = std::min(1.0f, dt * s.friction * 10.0f);
        mv.walk_velocity = mv.walk_velocity + (s.target - mv.walk_velocity) * k;
        mv.walk_velocity_held = true;
    } else if (!rules) {
        mv.walk_velocity = s.target;
        mv.walk_velocity_held = false;
    } else {
        mv.walk_velocity = rules->accelerate(s.kit, mv.walk_velocity, s.target);
        mv.walk_velocity_held = true;
    }
    mv.push_velocity = mv.push_velocity + Vec3{s.force.x * dt, 0.0f, s.force.z * dt};
    s.horizontal = Vec3{mv.walk_velocity.x + s.flow.x + mv.push_velocity.x, 0.0f,
                        mv.walk_velocity.z + s.flow.z + mv.push_velocity.z};
    mv.push_velocity = mv.push_velocity * std::exp((s.grounded ? -10.0f : -2.0f) * dt);
    if (s.force.y != 0.0f) {
        if (!s.grounded) {
            s.v_end += s.force.y * dt;
        } else if (s.force.y > g) {
            s.v_end += (s.force.y - g) * dt;
        }
    }
}

// Step: stamina drains while sprinting or gliding and comes back at half the rate otherwise.
void spend_stamina(MoveStep& s) {
    const MoveSettings& st = s.settings;
    if (st.stamina > 0.0f) {
        float use = s.sprinting || s.mover.gliding ? s.dt : -0.5f * s.dt;
        s.stamina = bounded(s.motion.stamina - use, 0.0f, st.stamina);
    } else {
        s.stamina = 0.0f;
    }
}

// Step: a crouch changes the capsule on the same feet (a disguised player keeps its shape).
void fit_crouch_shape(MoveStep& s) {
    Mover& mv = s.mover;
    if (s.disguised) s.crouch = mv.crouched;
    if (s.crouch == mv.crouched) return;
    PhysicsWorld& physics = *s.world.physics;
    float shift = s.crouch ? -0.25f : 0.25f;
    physics.set_body_shape(
        s.body.body, physics::CapsuleShape{s.crouch ? crouched_half_height : standing_half_height,
                                           character_radius});
    s.position = Vec3{s.position.x, s.position.y + shift, s.position.z};
    physics.set_body_pose(s.body.body, s.position, Quat{});
    mv.crouched = s.crouch;
}

}  // namespace

void move_character(World& world, ScriptId player, const ControlInput& input, std::uint32_t tick,
                    MoveScratch& scratch) {
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    if (ride_vehicle(world, player, *entity, input)) return;
    if (kit_moves_player(world, player, input)) return;
    const PlayerBody* stored_body = world.store.get<PlayerBody>(*entity);
    if (!stored_body || !world.physics) return;

    MoveStep s{world, player, *entity, input, tick, scratch};
    // The colliders around the character, walked once for the queries of its move until a
    // body changes: the answers stay the same.
    const physics::Bounds bounds = world.physics->body_bounds(stored_body->body);
    const Vec3 grow{move_reach, move_reach, move_reach};
    const physics::GatherScope gathered(world.physics.get(), bounds.min - grow, bounds.max + grow);
    gather_step(s, *stored_body);
    gather_modifiers(s);
    prepare_controls(s);
    choose_ground_mode(s);
    set_vertical_speeds(s);
    set_velocities(s);
    spend_stamina(s);
    fit_crouch_shape(s);
    resolve_move(s);
}

void move_character(World& world, ScriptId player, const ControlInput& input, std::uint32_t tick) {
    MoveScratch scratch;
    move_character(world, player, input, tick, scratch);
}

}  // namespace morva::world
