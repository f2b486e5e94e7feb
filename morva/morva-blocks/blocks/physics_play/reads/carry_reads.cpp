/*
 * Looks up once the kinds, events and functions the physics-play block works with, then answers
 * questions about who carries what from that context. The readers take a pointer to a member of
 * the context, so one function serves any of its kinds. A kind the context lacks reads as nothing
 * held, not as an error. The carry reads build on `play_values`, and the throw label builds on
 * them in turn.
 */
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"

#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/transform_fields.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

PhysicsPlayContext resolve_physics_play_context(world::ContextResolver& r) {
    PhysicsPlayContext c;
    c.settings = r.settings(physics_play_settings_table());
    c.grabbable = r.component("Grabbable");
    c.carrying = r.component("Carrying");
    c.carried = r.component("Carried");
    c.breakable = r.component("Breakable");
    c.explosive = r.component("Explosive");
    c.ragdoll = r.component("Ragdoll");
    c.debris = r.component("Debris");
    // The kind and its two field positions are set together, so a context with `transform` set
    // also has positions that belong to it.
    if (const auto transform = transform_fields(r)) {
        c.transform = transform->kind;
        c.transform_position = transform->position;
        c.transform_rotation = transform->rotation;
    }
    c.part = r.kind("Part");
    if (const auto body = c.part ? r.field(*c.part, "body") : std::nullopt) {
        c.part_body = *body;
    } else {
        // A `Part` without a `body` field is dropped again; otherwise `part_body` would stay 0 and
        // point at some other field.
        c.part.reset();
    }
    c.hit_confirm = r.kind("HitConfirm");
    c.grabbed = r.event("Grabbed");
    c.dropped = r.event("Dropped");
    c.thrown = r.event("Thrown");
    c.escaped = r.event("Escaped");
    c.broken = r.event("Broken");
    c.exploded = r.event("Exploded");
    c.knocked = r.event("Knocked");
    c.died = r.event_of("health", "Died");
    c.respawned = r.event_of("health", "Respawned");
    c.weapon_exploded = r.event_of("weapons", "Exploded");
    c.freeze = r.call_if_used("player_controller", "freeze");
    c.impulse = r.call_if_used("player_controller", "impulse");
    c.damage = r.call_if_used("health", "damage");
    c.loot_drop = r.call_if_used("loot", "drop");
    c.pickups = world::uses_block(r.world().registry, "pickups");
    return c;
}

// The pointer is to values the world holds, so read what is needed before changing the component.
const ValueList* play_values(const world::World& world, ScriptId entity, PlayKind kind) {
    const auto k = world::kind_of(world, kind);
    return k ? world::component_values(world, entity, *k) : nullptr;
}

bool play_has(const world::World& world, ScriptId entity, PlayKind kind) {
    const auto k = world::kind_of(world, kind);
    return k && world::has_component(world, entity, *k);
}

std::vector<ScriptId> play_holders(const world::World& world, PlayKind kind) {
    const auto k = world::kind_of(world, kind);
    if (!k) return {};
    return world::query_ids(world, std::span(&*k, 1));
}

void play_holders_into(const world::World& world, PlayKind kind, std::vector<ScriptId>& out) {
    // Clearing comes before the kind is looked up, so a missing kind leaves an empty list and not
    // the ids of an earlier call.
    out.clear();
    const auto k = world::kind_of(world, kind);
    if (!k) return;
    for (const auto& holder : world::holders_ascending(world, *k)) {
        // A holder whose values read as null is left out.
        if (world::component_values(world, holder.first, *k)) out.push_back(holder.first);
    }
}

// None has two causes the caller can't tell apart: no `Carrying` at all, or one whose `target` is
// empty.
std::optional<ScriptId> carrying_of(const world::World& world, ScriptId player) {
    const ValueList* carrying = play_values(world, player, &PhysicsPlayContext::carrying);
    return carrying ? field_of(*carrying, &CarryingRecord::target) : std::nullopt;
}

std::optional<ScriptId> carried_by(const world::World& world, ScriptId entity) {
    const ValueList* carried = play_values(world, entity, &PhysicsPlayContext::carried);
    return carried ? field_of(*carried, &CarriedRecord::by) : std::nullopt;
}

std::optional<std::string> throw_press_label(const world::World& world, ScriptId player) {
    const PhysicsPlayContext* c = physics_play_context(world);
    // The context has to be tested first, since it is null in a game without the block. With
    // `grab` off the label is gone even if a `Carrying` still names a target.
    if (!c || !c->settings.grab) return std::nullopt;
    if (!carrying_of(world, player)) return std::nullopt;
    return "Throw";
}

}  // namespace morva::blocks
