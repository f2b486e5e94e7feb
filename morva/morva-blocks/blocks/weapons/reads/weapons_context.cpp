/*
 * Gathers what the weapon rules need from a world into one context, asking the resolver for
 * settings, kinds, and event and call handles, and building the definitions from the settings just
 * read. Readers then take settings from that context, or from shared defaults in a world without
 * one.
 */
#include "morva/morva-blocks/blocks/weapons/reads/weapons_context.h"

#include <algorithm>

#include "morva/morva-blocks/runtime/transform_fields.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks::weapons {

WeaponsContext resolve_weapons_context(world::ContextResolver& r) {
    WeaponsContext c;
    c.settings = r.settings(weapons_settings_table());
    for (const Value& name : c.settings.weapons) {
        const std::string* text = name.as_str();
        if (!text) continue;
        // A name whose definition is already held is skipped, so a, b, a yields a then b.
        const bool listed = std::any_of(c.defs.begin(), c.defs.end(),
                                        [&](const WeaponDef& d) { return d.name == *text; });
        if (listed) continue;
        // A name that gives no definition is dropped, so an index into `defs` need not match one
        // into the settings' list.
        if (auto def = weapon_def_from(c.settings, *text)) c.defs.push_back(std::move(*def));
    }
    c.armed = r.component("Armed");
    c.shot = r.component("Shot");
    c.hit_confirm = r.component("HitConfirm");
    c.projectile = r.component("Projectile");
    c.health = r.kind("Health");
    // `transform_position` stays 0 when the kind is not found, so test `transform` before using
    // it.
    if (const auto transform = transform_fields(r)) {
        c.transform = transform->kind;
        c.transform_position = transform->position;
    }
    c.ragdoll = r.kind("Ragdoll");
    c.fired = r.event("Fired");
    c.hit = r.event("Hit");
    c.reloaded = r.event("Reloaded");
    c.swung = r.event("Swung");
    c.exploded = r.event("Exploded");
    c.hit_part = r.event("HitPart");
    c.teams = world::uses_block(r.world().registry, "teams") ||
              world::uses_block(r.world().registry, "npcs");
    c.damage = r.call("health", "damage");
    c.equipped = r.call_if_used("inventory", "equipped");
    return c;
}

const WeaponsSettings& weapons_settings_of(const world::World& world) {
    // Static because a reference to it is returned and must outlive the call.
    static const WeaponsSettings defaults;
    const WeaponsContext* c = weapons_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks::weapons
