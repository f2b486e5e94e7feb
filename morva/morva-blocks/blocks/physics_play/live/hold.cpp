/*
 * Turns each joined player's buttons into grabs, drops, throws and escapes, then moves what is
 * carried to a point in front of its carrier. A carry is a pair of records, one on the carrier and
 * one on the target: escapes start from the target's side, the per-step holding from the
 * carrier's. Button edges come from comparing the input with the `Hands` kept on the player's
 * entity, so that copy has to be stored back each step. Presses are handled before holding, so a
 * carry that ends by a press is not held again in that step.
 */
#include "morva/morva-blocks/blocks/physics_play/live/hold.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

using schema::Vec3;
using world::World;

namespace {

// The press that reaches this count breaks free, so at most 4 is ever stored by `escape_press`.
constexpr int escape_presses = 5;
// Seconds between grabs by press, a hair under one half so that a difference which rounding leaves
// just short of 0.5 still passes.
constexpr double grab_interval = 0.499999999;

bool joined(const World& world, ScriptId id) { return world::is_player(world, id).first; }

// Half the length of the part's size, at least 0.1; 0.45 without a `Part`.
float carried_radius(const World& world, ScriptId target) {
    const auto entity = world::entity_by_id(world, target);
    const world::Part* part = entity ? world.store.get<world::Part>(*entity) : nullptr;
    if (!part) return 0.45f;
    const Vec3 s{std::fabs(part->size.x), std::fabs(part->size.y), std::fabs(part->size.z)};
    const float r = length(s) / 2;
    // A 1 x 1 x 1 part gives about 0.87. The 0.45 also stands in for a size whose length is not
    // finite, which would otherwise spoil the hold distance and the cast ball.
    return std::isfinite(r) ? std::max(r, 0.1f) : 0.45f;
}

std::optional<physics::BodyHandle> part_body(const World& world, ScriptId id) {
    const auto body = world::scene::part_body_handle(world, id);
    if (!body) return std::nullopt;
    return body->first;
}

// Writes the position, and the rotation when given, of the entity's `Transform`.
void write_pose(World& world, ScriptId id, Vec3 position, std::optional<schema::Quat> rotation) {
    const PhysicsPlayContext* c = physics_play_context(world);
    if (!c) return;
    // Writes through the component fields, and without a rotation the stored one stays as it was.
    set_named_field(world, id, &PhysicsPlayContext::transform, c->transform_position,
                    Value::vec3(position));
    if (rotation)
        set_named_field(world, id, &PhysicsPlayContext::transform, c->transform_rotation,
                        Value::rotation(*rotation));
}

// Counts one jump press of a carried player. Presses one to four just raise the stored count; the
// fifth ends the carry through the carrier, pushes the player away and reports the escape.
void escape_press(World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &PhysicsPlayContext::carried);
    const ValueList* carried = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!carried) return;
    // Works on a copy, because the release further down ends the carry this component describes,
    // while the carrier's id is still needed for the push and the event.
    CarriedRecord record = read_record<CarriedRecord>(*carried);
    const std::optional<ScriptId> carrier = record.by;
    const std::int64_t n = record.presses + 1;
    if (n < escape_presses) {
        record.presses = n;
        set_play_record(world, player, &PhysicsPlayContext::carried, record);
        return;
    }
    if (!carrier) return;
    (void)release_carried(world, *carrier, std::nullopt);
    // Straight up at 7 unless a horizontal direction away from the carrier exists. With the player
    // 3 along x and 4 along z from the carrier, the distance is 5 and the push becomes (1.8, 7,
    // 2.4).
    Vec3 push{0, 7, 0};
    const auto from = world::position_of(world, *carrier);
    const auto to = world::position_of(world, player);
    if (from && to) {
        const float dx = to->x - from->x, dz = to->z - from->z;
        const float g = std::hypot(dx, dz);
        // Testing 1 / g as well as g keeps a tiny distance from overflowing; two entities at the
        // same spot keep the upward push.
        if (g > 0 && std::isfinite(1 / g)) push = {dx / g * 3, 7, dz / g * 3};
    }
    impulse_player(world, player, push);
    world::emit_event(world, &PhysicsPlayContext::escaped, PlayEscape{player, *carrier});
}

// Asked every step for every carry: it ends once the carrier is dead, seated in a vehicle or
// carried itself, or once the target is gone. Death of the target counts just for joined players.
bool keeps_holding(const World& world, ScriptId carrier, ScriptId target) {
    if (is_dead(world, carrier) || world::vehicle::seat_of(world, carrier) ||
        carried_by(world, carrier))
        return false;
    if (!world::entity_by_id(world, target)) return false;
    return !joined(world, target) || !is_dead(world, target);
}

}  // namespace

Hands hands_of(const World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    const Hands* hands = entity ? world.store.get<Hands>(*entity) : nullptr;
    return hands ? *hands : Hands{};
}

bool grab_entity(World& world, ScriptId player, ScriptId target) {
    const PhysicsPlaySettings settings = physics_play_settings(world);
    // A value here is the reason for refusal, so an empty optional is the one that lets the grab
    // go on.
    if (grab_refusal(world, settings.carry_mass, settings.grab_players, player, target))
        return false;
    // A player is kept from moving by a freeze under the reason "carried", while anything else has
    // the body variant of its part changed.
    if (joined(world, target)) {
        set_player_freeze(world, target, "carried", true);
    } else {
        set_part_body(world, target, 1);
    }
    // Both records belong together: `hold_system` finds the carry by the first, `escape_press` by
    // the second, whose press count starts at 0.
    set_play_record(world, player, &PhysicsPlayContext::carrying, CarryingRecord{target});
    set_play_record(world, target, &PhysicsPlayContext::carried, CarriedRecord{player, 0});
    hold_carried(world, player, target);
    world::emit_event(world, &PhysicsPlayContext::grabbed, PlayHold{player, target});
    return true;
}

bool hold_point_blocked(const World& world, std::optional<physics::BodyHandle> target_body,
                        Vec3 point) {
    if (!world.physics) return false;
    for (physics::BodyHandle body :
         world.physics->bodies_in_shape(physics::BallShape{0.25f}, point, schema::Quat{})) {
        // The target overlaps its own hold point, so without this skip it would block itself.
        if (target_body && body == *target_body) continue;
        const auto entity = world::scene::entity_of_body(world, body);
        if (!entity) continue;
        const auto part = world::scene::part_body_handle(world, *entity);
        // The handle must be the entity's part body, and kind 2, a dynamic body, does not block.
        if (part && part->first == body && part->second != 2) return true;
    }
    return false;
}

void hold_carried(World& world, ScriptId carrier, ScriptId target) {
    if (!world.physics) return;
    const auto ray = world::player_aim_ray(world, carrier);
    if (!ray) return;
    const Vec3 e = ray->origin;
    const Vec3 d = ray->direction;
    // Horizontal share of the aim. Looking straight up or down leaves it at 0, and the fixed
    // forward (0, 0, -1) replaces a division by zero.
    const float g = std::hypot(d.x, d.z);
    Vec3 f{0, 0, -1};
    if (std::isfinite(1 / g)) f = {d.x / g, 0, d.z / g};
    const float r = carried_radius(world, target);
    // Distance in front of the eyes, growing with the size beyond a radius of 0.9: a radius of
    // 0.87 gives 1.5, a radius of 1.4 gives 2.0.
    const float w = 1.5f + std::max(r - 0.9f, 0.0f);
    // Height against the eyes follows the aim's slope within limits. At 45 degrees down and a
    // distance of 1.5 the slope gives -1.5, which is cut to -1.
    const float v = std::clamp(w * d.y / std::max(g, 0.2f), -1.0f, 0.8f);
    const Vec3 h{e.x + f.x * w, e.y + v, e.z + f.z * w};
    const float l = length(h - e);
    // A ray with values that are not finite ends here, and the target stays where it is.
    if (!std::isfinite(1 / l)) return;
    const Vec3 u{(h.x - e.x) / l, (h.y - e.y) / l, (h.z - e.z) / l};

    const bool target_player = joined(world, target);
    const auto own_body = world::player_body_handle(world, carrier);
    const auto target_player_body = world::player_body_handle(world, target);
    const auto target_part_body = part_body(world, target);
    // Sweeps a ball of at most 0.6 from the eyes to the hold point, to stop the target in front of
    // an obstacle. The carrier, the target, other players and bodies without an entity do not
    // count as obstacles.
    const auto hit = world.physics->cast_shape(
        physics::BallShape{std::min(r, 0.6f)}, e, u, l, [&](physics::BodyHandle body) {
            if (body == own_body || body == target_player_body || body == target_part_body)
                return false;
            const auto entity = world::scene::entity_of_body(world, body);
            return entity && !world::player_body_handle(world, *entity);
        });
    Vec3 aim = h;
    if (hit) {
        // With an obstacle closer than 0.9 the target keeps its last pose instead of being pulled
        // into the carrier.
        if (hit->distance < std::min(l, 0.9f)) return;
        aim = {e.x + u.x * hit->distance, e.y + u.y * hit->distance, e.z + u.z * hit->distance};
    }
    // Turn about the vertical axis alone, so a part stays upright however steep the aim is.
    // Forward (0, 0, -1) gives yaw 0, forward (1, 0, 0) gives minus 90 degrees.
    const float yaw = std::atan2(-f.x, -f.z);
    const schema::Quat turn{0, std::sin(yaw / 2), 0, std::cos(yaw / 2)};
    if (!target_player) {
        if (const auto p = world::position_of(world, target)) {
            // Parts approach at 15 m/s, capped at 0.5 per call: 0.25 at 60 ticks a second, 0.5 at
            // 20. A player target skips this and is placed at once.
            const float step = std::min(15.0f / std::max<std::uint32_t>(world.tick_hz, 1), 0.5f);
            const Vec3 to = aim - *p;
            const float gap = length(to);
            if (gap > step && std::isfinite(gap))
                aim = {p->x + to.x / gap * step, p->y + to.y / gap * step,
                       p->z + to.z / gap * step};
            // Waits at the old place when the step would enter a solid part. If the old place is
            // blocked too the step is taken, so a part already stuck can be drawn out.
            if (hold_point_blocked(world, target_part_body, aim) &&
                !hold_point_blocked(world, target_part_body, *p))
                aim = *p;
        }
    }
    write_pose(world, target, aim,
               target_player ? std::nullopt : std::optional<schema::Quat>(turn));
}

void hold_system(World& world) {
    PhysicsPlayScratch& scratch = physics_play_scratch(world);
    // A breakable's `max` is the health it started with.
    play_holders_into(world, &PhysicsPlayContext::breakable, scratch.ids);
    for (ScriptId id : scratch.ids) {
        const ValueList* values = play_values(world, id, &PhysicsPlayContext::breakable);
        // A `max` above 0 is left alone, so later damage to `health` cannot lower it.
        if (!values || field_of(*values, &BreakableRecord::max) > 0) continue;
        BreakableRecord breakable = read_record<BreakableRecord>(*values);
        breakable.max = breakable.health;
        set_play_record(world, id, &PhysicsPlayContext::breakable, breakable);
    }
    const PhysicsPlaySettings settings = physics_play_settings(world);
    const double now = world_seconds(world);
    world::joined_player_ids_into(world, scratch.players);
    for (ScriptId player : scratch.players) {
        Hands hands = hands_of(world, player);
        const auto input = world::control_input_of(world, player);
        bool primary_press = false;
        if (!input) {
            // Without input the buttons count as up, so one still down when input returns is a new
            // press. The time of the last grab is kept.
            hands.primary_was_down = hands.jump_was_down = hands.threw = false;
        } else {
            const bool primary = input->primary != 0;
            const bool jump = input->jump != 0 || input->jump_held != 0;
            // Both edges must be worked out before the remembered states are overwritten below.
            primary_press = primary && !hands.primary_was_down;
            const bool jump_press = jump && !hands.jump_was_down;
            hands.primary_was_down = primary;
            hands.jump_was_down = jump;
            if (!primary) hands.threw = false;
            // Stands outside the `grab` setting, so a carried player can still struggle free when
            // grabbing is off.
            if (jump_press && carried_by(world, player)) escape_press(world, player);
        }
        if (settings.grab) {
            const auto claim = world::current_interaction(world, player);
            bool grabbed = false;
            if (claim && claim->kind == press_kind::carry) {
                if (carrying_of(world, player)) {
                    (void)release_carried(world, player, std::nullopt);
                } else if (const auto target = grab_target_in_reach(world, settings, player)) {
                    // The interval limits grabs, not drops: after a grab at 10.0 a drop at 10.2
                    // works, a new grab at 10.3 does not, and one at 10.5 does.
                    if ((!hands.last_grab_at || now - *hands.last_grab_at >= grab_interval) &&
                        grab_entity(world, player, *target)) {
                        hands.last_grab_at = now;
                        grabbed = true;
                    }
                }
            }
            if (grabbed) {
                // One press is one action: a primary held as the grab starts is spent on it,
                // so it neither throws what was just picked up nor counts until released.
                if (input && input->primary != 0) hands.threw = true;
            } else if (primary_press && throw_carried(world, player)) {
                hands.threw = true;
            }
        }
        if (const auto entity = world::entity_by_id(world, player))
            world.store.insert(*entity, hands);
    }
    // Refills the list used for breakables above. It is a snapshot, so releasing inside the loop
    // does not disturb the iteration.
    play_holders_into(world, &PhysicsPlayContext::carrying, scratch.ids);
    for (ScriptId carrier : scratch.ids) {
        // Read afresh, since a release earlier in this loop may have ended this carry as well.
        const auto target = carrying_of(world, carrier);
        if (!target) continue;
        if (keeps_holding(world, carrier, *target)) {
            hold_carried(world, carrier, *target);
        } else {
            (void)release_carried(world, carrier, std::nullopt);
        }
    }
}

}  // namespace morva::blocks
