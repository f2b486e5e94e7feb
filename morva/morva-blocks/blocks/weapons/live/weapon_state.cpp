/*
 * Gives the weapon rules their reads and writes on a world: definitions come from the weapons
 * context, `Armed` is reached through that context's kind, and `Timing` sits directly in the
 * entity store. Reads hand back copies, so a change lasts only once it is written back.
 */
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks::weapons {

std::optional<WeaponDef> weapon_by_name(const world::World& world, std::string_view name) {
    if (const WeaponsContext* c = weapons_context(world)) {
        for (const WeaponDef& def : c->defs) {
            if (def.name == name) return def;
        }
    }
    return std::nullopt;
}

std::optional<ArmedState> armed_of(const world::World& world, ScriptId entity) {
    return world::record<ArmedState>(world, entity, &WeaponsContext::armed);
}

bool set_armed(world::World& world, ScriptId entity, const ArmedState& armed) {
    return world::set_record(world, entity, &WeaponsContext::armed, armed);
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

std::uint32_t seconds_to_ticks(const world::World& world, double seconds) {
    const double ticks = std::round(static_cast<double>(world.tick_hz) * seconds);
    // The negated test also catches NaN. At 60 ticks a second, 0.004 s gives 0.24, rounds to 0 and
    // becomes 1.
    if (!(ticks >= 1)) return 1;
    // Capped before the cast, because converting a double beyond the 32-bit range is undefined.
    return static_cast<std::uint32_t>(std::min(ticks, 4294967295.0));
}

// The given `Timing` replaces the stored one whole, so it must already carry the entity's other
// fields, such as the kept magazines.
void start_reload(world::World& world, ScriptId entity, const WeaponDef& def, Timing timing,
                  std::int64_t ammo) {
    timing.reload_end = world.tick + seconds_to_ticks(world, def.reload);
    write_timing(world, entity, std::move(timing));
    (void)set_armed(world, entity, {def.name, ammo, true});
}

}  // namespace morva::blocks::weapons
