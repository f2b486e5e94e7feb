#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks::weapons {

WeaponsContext resolve_weapons_context(world::ContextResolver& r) {
    WeaponsContext c;
    c.settings = r.settings(weapons_settings_table());
    for (const Value& name : c.settings.weapons) {
        const std::string* text = name.as_str();
        if (!text) continue;
        const bool listed = std::any_of(c.defs.begin(), c.defs.end(),
                                        [&](const WeaponDef& d) { return d.name == *text; });
        if (listed) continue;
        if (auto def = weapon_def_from(c.settings, *text)) c.defs.push_back(std::move(*def));
    }
    c.armed = r.component("Armed");
    c.shot = r.component("Shot");
    c.hit_confirm = r.component("HitConfirm");
    c.projectile = r.component("Projectile");
    c.health = r.kind("Health");
    c.transform = r.kind("Transform");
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
    static const WeaponsSettings defaults = weapons_settings_table().defaults();
    const WeaponsContext* c = weapons_context(world);
    return c ? c->settings : defaults;
}

std::optional<WeaponDef> weapon_by_name(const world::World& world, std::string_view name) {
    if (const WeaponsContext* c = weapons_context(world)) {
        for (const WeaponDef& def : c->defs) {
            if (def.name == name) return def;
        }
    }
    return std::nullopt;
}

std::optional<ArmedState> armed_of(const world::World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &WeaponsContext::armed);
    const ValueList* values = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!values) return std::nullopt;
    return ArmedState{std::string(text_of(item_at(*values, 0))), int_of(item_at(*values, 1), 0),
                      bool_of(item_at(*values, 2))};
}

bool set_armed(world::World& world, ScriptId entity, const ArmedState& armed) {
    const auto kind = world::kind_of(world, &WeaponsContext::armed);
    if (!kind) return false;
    const std::int64_t ammo = std::clamp<std::int64_t>(armed.ammo, 0, 999);
    return world::apply_world_op(
               world, world::op::SetComponent{entity,
                                              *kind,
                                              {Value::string(armed.weapon), Value::integer(ammo),
                                               Value::boolean(armed.reloading)}})
        .has_value();
}

Timing read_timing(const world::World& world, ScriptId entity) {
    const auto e = world::entity_by_id(world, entity);
    const Timing* timing = e ? world.store.get<Timing>(*e) : nullptr;
    return timing ? *timing : Timing{};
}

void write_timing(world::World& world, ScriptId entity, Timing timing) {
    const auto e = world::entity_by_id(world, entity);
    if (e) world.store.write_if_different(*e, std::move(timing));
}

std::int64_t first_int_field(const world::World& world, ScriptId entity, world::KindIndex kind) {
    const ValueList* values = world::component_values(world, entity, kind);
    return values ? int_of(item_at(*values, 0), 0) : 0;
}

std::uint32_t seconds_to_ticks(const world::World& world, double seconds) {
    const double ticks = std::round(static_cast<double>(world.tick_hz) * seconds);
    if (!(ticks >= 1)) return 1;
    return static_cast<std::uint32_t>(std::min(ticks, 4294967295.0));
}

void start_reload(world::World& world, ScriptId entity, const WeaponDef& def, Timing timing,
                  std::int64_t ammo) {
    timing.reload_end = world.tick + seconds_to_ticks(world, def.reload);
    write_timing(world, entity, std::move(timing));
    (void)set_armed(world, entity, {def.name, ammo, true});
}

}  // namespace morva::blocks::weapons
