/*
 * Builds view data from the inventory, stock3d and weapons components of a world. The readers get
 * a component kind from its block's context, fetch the entity's values and convert them to
 * records, so a game without the block gives the same empty result as an entity without the
 * component. Weapon reads join two sources: the entity's `Armed` state and the listed definition
 * of the same name. Use intervals prefer the armed weapon and turn to the equipped inventory item
 * only when nothing is armed.
 */
#include "morva/morva-blocks/runtime/combat_reads.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/blocks/stock3d/reads/stock3d_context.h"
#include "morva/morva-blocks/blocks/weapons/reads/weapons_context.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/kind_pools.h"

namespace morva::blocks {

namespace {

using weapons::WeaponsContext;

// The entity's values of the kind a context holds; null without the context or the component.
template <typename C>
const ValueList* values_of(const world::World& world, world::ScriptId id,
                           world::KindIndex C::*kind) {
    const auto found = world::kind_of(world, kind);
    return found ? world::component_values(world, id, *found) : nullptr;
}

// Every entity holding the kind with its values, ascending by id; none without the kind.
template <class Read>
auto read_all(const world::World& world, std::optional<world::KindIndex> kind, Read read) {
    // The element type is whatever `read` returns for an id and its values, so one loop serves
    // both shots and hit confirms.
    std::vector<decltype(read(world::ScriptId{}, std::span<const Value>{}))> out;
    if (!kind) return out;
    for (const auto& holder : world::holders_ascending(world, *kind)) {
        if (const ValueList* values = world::component_values(world, holder.first, *kind)) {
            out.push_back(read(holder.first, *values));
        }
    }
    return out;
}

// The definition of the listed weapon of that name; null without the weapons block or one.
const WeaponDef* weapon_named(const WeaponsContext* c, std::string_view name) {
    if (!c) return nullptr;
    for (const WeaponDef& def : c->defs) {
        // The first match wins when two definitions share a name.
        if (def.name == name) return &def;
    }
    return nullptr;
}

// The name of the armed weapon; none without `Armed`.
const ValueList* armed(const world::World& world, world::ScriptId entity) {
    // Hands back the whole `Armed` record's values, from which callers pick the name or read all
    // fields.
    return values_of(world, entity, &WeaponsContext::armed);
}

}  // namespace

std::string_view equipped_item_id(const world::World& world, world::ScriptId player) {
    const ValueList* inventory = values_of(world, player, &InventoryContext::inventory);
    if (!inventory) return {};
    const std::span<const Value> items = field_of(*inventory, &InventoryState::items);
    const std::int64_t slot = field_of(*inventory, &InventoryState::equipped);
    // Slots count from 1, so slot 2 reads index 1, while 0 or a slot past the end means nothing is
    // equipped. The test for values below 1 comes first because a negative slot would become huge
    // in the unsigned comparison.
    if (slot < 1 || static_cast<std::uint64_t>(slot) > items.size()) return {};
    return text_of(&items[static_cast<std::size_t>(slot - 1)]);
}

std::optional<EquippedWeapon> equipped_weapon(const world::World& world, world::ScriptId entity) {
    const ValueList* a = armed(world, entity);
    if (!a) return std::nullopt;
    const ArmedState held = read_record<ArmedState>(*a);
    const std::string& name = held.weapon;
    const WeaponsContext* c = weapons::weapons_context(world);
    const WeaponDef* def = weapon_named(c, name);
    // A definition is found only when the context exists, so this check also covers the use of `c`
    // further down.
    if (!def) return std::nullopt;
    // The order must match the values of the definition's kind enum, which indexes this array.
    static constexpr const char* kinds[] = {"hitscan", "melee", "projectile"};
    EquippedWeapon w;
    w.weapon = name;
    w.kind = kinds[static_cast<std::size_t>(def->kind)];
    // Shots left and reloading come from the entity's state; the magazine, spread and recoil come
    // from the definition shared by all holders of the weapon.
    w.ammo = held.ammo;
    w.magazine = def->ammo;
    w.spread = static_cast<float>(def->spread);
    w.recoil = static_cast<float>(def->recoil);
    w.reloading = held.reloading;
    w.damage_numbers = c->settings.damage_numbers;
    return w;
}

std::vector<ShotView> recent_shots(const world::World& world) {
    return read_all(world, world::kind_of(world, &WeaponsContext::shot), read_shot);
}

std::vector<HitConfirmView> hit_confirms(const world::World& world) {
    return read_all(world, world::kind_of(world, &WeaponsContext::hit_confirm), read_hit_confirm);
}

std::optional<Holding> holding_now(const world::World& world, world::ScriptId entity) {
    const ValueList* h = values_of(world, entity, &Stock3dContext::holding);
    if (!h || field_of(*h, &HoldingRecord::model).empty()) return std::nullopt;
    Holding out = read_record<HoldingRecord>(*h);
    // An act beyond the last known motion is shown as no motion, while the model is kept.
    if (out.act > static_cast<std::uint8_t>(HeldAct::reload)) out.act = 0;
    return out;
}

std::optional<double> held_item_view(const world::World& world, world::ScriptId player) {
    if (const ValueList* a = armed(world, player)) {
        const WeaponDef* def =
            weapon_named(weapons::weapons_context(world), field_of(*a, &ArmedState::weapon));
        // An armed weapon that is not listed ends the search; the equipped item is not used in its
        // place.
        if (!def) return std::nullopt;
        // The floor on the rate bounds the interval at 10 s: a rate of 4 gives 0.25 s, a rate of 0
        // gives 10 s.
        return 1.0 / std::max(def->rate, 0.1);
    }
    const std::string_view item = equipped_item_id(world, player);
    if (item.empty()) return std::nullopt;
    return item_use_interval(world, item);
}

double item_use_interval(const world::World& world, std::string_view item) {
    double seconds = 0.25;
    // An item's own cooldown is in milliseconds, the inventory setting in seconds. An own cooldown
    // of 0 still counts as set and overrides the setting.
    if (auto own = world::item_info(world, item).cooldown) {
        seconds = *own / 1000.0;
    } else if (const InventoryContext* inventory = inventory_context(world)) {
        seconds = inventory->settings.cooldown;
    }
    const double hz = world.tick_hz;
    // Rounding to whole ticks can lengthen or shorten the wait: 0.25 s at 30 Hz is 7.5 ticks,
    // rounded to 8, or about 0.267 s. A negative cooldown is held at 0.
    const double ticks = std::clamp(std::round(hz * seconds), 0.0, 4294967295.0);
    // With a tick rate of 0 the tick count is 0 too, and dividing by 1 gives 0 s.
    return ticks / (hz > 0 ? hz : 1.0);
}

}  // namespace morva::blocks
