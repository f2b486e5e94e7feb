/*
 * Holds the rules of carrying: who may take what, and how a hold ends. A hold is stored twice, as
 * `carrying` on the carrier and `carried` on the target, and the functions here that end it must
 * keep the two in step. Drops and throws both go through release_carried, while release_on_gone
 * also covers a target that disappears. The refusal rules are shared with the reach test, which in
 * turn decides the button label.
 */
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

using schema::Vec3;
using world::World;

namespace {

// `body` of `Part`, by variant.
constexpr std::uint16_t dynamic_body = 2;

bool joined(const World& world, ScriptId id) { return world::is_player(world, id).first; }

bool live(const World& world, ScriptId id) { return world::entity_by_id(world, id).has_value(); }

bool seated(const World& world, ScriptId id) {
    return world::vehicle::seat_of(world, id).has_value();
}

}  // namespace

// A joined player weighs a fixed 30, whatever components it has. For others, no `Grabbable` means
// no mass, which grab_refusal treats as a refusal.
std::optional<float> grab_mass(const World& world, ScriptId entity) {
    if (joined(world, entity)) return 30.0f;
    const auto kind = world::kind_of(world, &PhysicsPlayContext::grabbable);
    const ValueList* values = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!values) return std::nullopt;
    return static_cast<float>(field_of(*values, &GrabbableRecord::mass));
}

std::optional<std::size_t> escape_presses_left(const World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &PhysicsPlayContext::carried);
    const ValueList* values = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!values) return std::nullopt;
    const std::int64_t presses = field_of(*values, &CarriedRecord::presses);
    // Five presses free a carried entity: after 3 presses 2 are left. The result stays at 1 or
    // more, because an entity that still has the component is still held.
    return static_cast<std::size_t>(std::max<std::int64_t>(5 - presses, 1));
}

std::vector<LyingGrabbable> grabbables_lying(const World& world) {
    std::vector<LyingGrabbable> out;
    for (ScriptId id : play_holders(world, &PhysicsPlayContext::grabbable)) {
        // Carried entities and parts whose body is not dynamic are left out, so the list holds
        // just what lies free in the world.
        if (carried_by(world, id)) continue;
        const auto body = world::scene::part_body_handle(world, id);
        if (!body || body->second != dynamic_body) continue;
        if (const auto at = world::position_of(world, id)) out.push_back({id, *at});
    }
    return out;
}

// Counts the whole world's parts, not only debris; blast_system uses the number to decide when
// debris must go. Without physics nothing is awake.
std::size_t awake_dynamic_parts(const World& world) {
    if (!world.physics) return 0;
    // Counted over the part bodies where they are held, with no list of the parts.
    std::size_t awake = 0;
    world.store.for_each<world::Part, world::PartBody>(
        [&](ecs::Entity, const world::Part&, const world::PartBody& body) {
            if (body.kind == dynamic_body && world.physics->is_body_awake(body.body)) ++awake;
        });
    return awake;
}

std::optional<std::size_t> awake_parts_in_play(const World& world) {
    // No value tells the caller that the game lacks the block, which differs from a count of 0.
    if (world::block_context<PhysicsPlayContext>(world) == nullptr) return std::nullopt;
    return awake_dynamic_parts(world);
}

// Sets the whole component without asking whether the entity has it, unlike the two functions
// below, which do nothing when it is missing. A kind the world does not have is skipped silently.
void set_named_component(World& world, ScriptId entity, PlayKind kind, ValueList values) {
    const auto k = world::kind_of(world, kind);
    if (k)
        (void)world::apply_world_op(world, world::op::SetComponent{entity, *k, std::move(values)});
}

void remove_named_component(World& world, ScriptId entity, PlayKind kind) {
    const auto k = world::kind_of(world, kind);
    if (k && world::has_component(world, entity, *k))
        (void)world::apply_world_op(world, world::op::RemoveComponent{entity, *k});
}

void set_named_field(World& world, ScriptId entity, PlayKind kind, std::size_t field, Value value) {
    const auto k = world::kind_of(world, kind);
    if (k && world::has_component(world, entity, *k))
        (void)world::apply_world_op(
            world,
            world::op::SetField{entity, *k, static_cast<std::uint16_t>(field), std::move(value)});
}

// One set of buffers per world, made on first use and then reused between ticks. A later fill
// replaces what a list held, so its contents must not be relied on across another fill.
PhysicsPlayScratch& physics_play_scratch(World& world) {
    return world.store.resource_or_insert<PhysicsPlayScratch>();
}

void set_part_body(World& world, ScriptId entity, std::uint16_t body) {
    if (const PhysicsPlayContext* c = physics_play_context(world))
        set_named_field(world, entity, &PhysicsPlayContext::part, c->part_body,
                        Value::enumeration(body));
}

// The reason names the freeze being set or lifted. Carrying uses "carried" and ragdolls use
// "ragdoll", so each must be lifted with the word it was set with.
void set_player_freeze(World& world, ScriptId player, std::string_view reason, bool on) {
    const Value args[] = {Value::entity(player), Value::string(std::string(reason)),
                          Value::boolean(on)};
    (void)world::call_function(world, &PhysicsPlayContext::freeze, args);
}

void impulse_player(World& world, ScriptId player, Vec3 velocity) {
    const Value args[] = {Value::entity(player), Value::vec3(velocity)};
    (void)world::call_function(world, &PhysicsPlayContext::impulse, args);
}

// Returns the first reason that applies, or none when the grab is allowed. The player's own state
// is tested first, then the kind of target, then whether it is held, then its weight.
std::optional<std::string_view> grab_refusal(const World& world, float carry_mass,
                                             bool grab_players, ScriptId player, ScriptId target) {
    if (target == player || is_dead(world, player)) return "busy";
    if (seated(world, player) || carrying_of(world, player) || carried_by(world, player))
        return "busy";
    if (play_has(world, player, &PhysicsPlayContext::ragdoll)) return "busy";
    // Players need no `Grabbable`; the setting alone decides for them, and one who is seated is
    // refused.
    if (joined(world, target)) {
        if (!grab_players || seated(world, target)) return "not grabbable";
    } else if (!play_has(world, target, &PhysicsPlayContext::grabbable)) {
        return "not grabbable";
    }
    // A target that is itself carrying something is refused too, which prevents chains of
    // carriers.
    if (carried_by(world, target) || carrying_of(world, target)) return "held";
    const auto mass = grab_mass(world, target);
    // A mass equal to the limit is allowed: a player of 30 can be lifted with a limit of 30 but
    // not with 29.
    if (!mass || *mass > carry_mass) return "too heavy";
    return std::nullopt;
}

// Only the first body the aim ray meets is considered, so a grabbable behind a wall is out of
// reach. The player's own body is handed to the ray, which starts from the player's aim.
std::optional<ScriptId> grab_target_in_reach(const World& world,
                                             const PhysicsPlaySettings& settings, ScriptId player) {
    if (!world.physics) return std::nullopt;
    const auto ray = world::player_aim_ray(world, player);
    if (!ray) return std::nullopt;
    const auto hit = world.physics->cast_ray(ray->origin, ray->direction, settings.grab_range,
                                             world::player_body_handle(world, player));
    if (!hit) return std::nullopt;
    const auto entity = world::scene::entity_of_body(world, hit->body);
    if (!entity) return std::nullopt;
    if (grab_refusal(world, settings.carry_mass, settings.grab_players, player, *entity))
        return std::nullopt;
    return entity;
}

// Without a velocity this is a drop, and with one it is a throw, even when the velocity is zero.
// The result is the released target, or none when the player carried nothing.
std::optional<ScriptId> release_carried(World& world, ScriptId player,
                                        std::optional<Vec3> velocity) {
    const auto target = carrying_of(world, player);
    if (!target) return std::nullopt;
    remove_named_component(world, player, &PhysicsPlayContext::carrying);
    // The carrier's side is already cleared, so a target that no longer exists needs no more work.
    // Its id is still returned, but no event is raised.
    if (!live(world, *target)) return target;
    remove_named_component(world, *target, &PhysicsPlayContext::carried);
    if (joined(world, *target)) {
        set_player_freeze(world, *target, "carried", false);
        if (velocity && !(velocity->x == 0 && velocity->y == 0 && velocity->z == 0))
            impulse_player(world, *target, *velocity);
    } else {
        // The part is made dynamic again before its velocity is set, since a body that is not
        // dynamic would not be thrown. A plain drop sets the velocity to zero.
        set_part_body(world, *target, dynamic_body);
        if (const auto body = world::scene::part_body_handle(world, *target); body && world.physics)
            world.physics->set_body_velocity(body->first, velocity.value_or(Vec3{0, 0, 0}));
    }
    if (velocity) {
        world::emit_event(world, &PhysicsPlayContext::thrown,
                          PlayThrow{player, *target, *velocity});
    } else {
        world::emit_event(world, &PhysicsPlayContext::dropped, PlayHold{player, *target});
    }
    return target;
}

bool throw_carried(World& world, ScriptId player) {
    const auto target = carrying_of(world, player);
    if (!target) return false;
    const auto ray = world::player_aim_ray(world, player);
    if (!ray) return false;
    const PhysicsPlaySettings settings = physics_play_settings(world);
    // Tilts the throw slightly above the aim, so a level throw rises at first. The direction is
    // scaled back to length 1 afterwards, which keeps the tilt from adding speed.
    Vec3 d{ray->direction.x, ray->direction.y + 0.15f, ray->direction.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0) || !std::isfinite(length)) return false;
    d = {d.x / length, d.y / length, d.z / length};
    const float ratio = std::clamp(
        grab_mass(world, *target).value_or(0) / std::max(settings.carry_mass, 0.001f), 0.0f, 1.0f);
    // Heavier loads fly slower, down to 40 percent of the throw speed at the carry limit. With a
    // limit of 60 and a speed of 20, a player of 30 has a ratio of 0.5 and leaves at 14.
    const float speed = settings.throw_speed * (1 - 0.6f * ratio);
    return release_carried(world, player, Vec3{d.x * speed, d.y * speed, d.z * speed}).has_value();
}

// Covers both roles of an entity that is going: if it was carried, its carrier is freed and a drop
// is raised; if it was carrying, it drops its load. Blast code calls this before destroying a
// part, and it is also hooked to leaving players and destroyed entities.
void release_on_gone(World& world, ScriptId entity) {
    if (const auto carrier = carried_by(world, entity)) {
        remove_named_component(world, *carrier, &PhysicsPlayContext::carrying);
        world::emit_event(world, &PhysicsPlayContext::dropped, PlayHold{*carrier, entity});
    }
    (void)release_carried(world, entity, std::nullopt);
}

// Answers from the carry state alone and casts no ray, unlike the label below.
std::optional<std::string> drop_press_label(const World& world, ScriptId player) {
    const PhysicsPlayContext* c = physics_play_context(world);
    if (!c || !c->settings.grab || !carrying_of(world, player)) return std::nullopt;
    return "Drop";
}

std::optional<std::string> grab_press_label(const World& world, ScriptId player) {
    const PhysicsPlayContext* c = physics_play_context(world);
    if (!c || !c->settings.grab) return std::nullopt;
    const PhysicsPlaySettings& settings = c->settings;
    // Tested before the reach, because a carrier is refused as busy there and would otherwise get
    // no label.
    if (carrying_of(world, player)) return "Drop";
    if (grab_target_in_reach(world, settings, player)) return "Pick up";
    return std::nullopt;
}

}  // namespace morva::blocks
