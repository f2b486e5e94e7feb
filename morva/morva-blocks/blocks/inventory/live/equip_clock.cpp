#include "morva/morva-blocks/blocks/inventory/live/equip_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr double tick_max = std::numeric_limits<std::uint32_t>::max();

std::uint32_t clamp_ticks(double ticks) {
    if (!(ticks > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(ticks, tick_max));
}

// Ticks between two own equips at the rate (above 0).
std::uint32_t equip_interval(const world::World& world, double rate) {
    return clamp_ticks(std::ceil(static_cast<double>(world.tick_hz) / rate));
}

// The `next` tick of the player's `EquipClock`; none without one.
std::optional<std::uint32_t> clock_next(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &InventoryContext::equip_clock);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!values) return std::nullopt;
    return static_cast<std::uint32_t>(field_of(*values, &EquipClockRecord::next));
}

}  // namespace

std::uint32_t cooldown_ticks(const world::World& world, std::string_view item) {
    const dravo::package::ItemDef def = world::item_info(world, item);
    const double seconds =
        def.cooldown ? *def.cooldown / 1000.0 : inventory_settings_of(world).cooldown;
    return clamp_ticks(std::round(static_cast<double>(world.tick_hz) * seconds));
}

bool request_equip(world::World& world, ScriptId player, std::int64_t slot) {
    const InventorySettings settings = inventory_settings_of(world);
    const double rate = settings.equip_rate;
    if (!(rate > 0) || !settings.player_equip) return false;
    const std::uint32_t interval = equip_interval(world, rate);
    const auto before = read_inventory(world, player);
    if (!before || (before->equipped >= 0 && before->equipped == slot)) return false;
    if (const auto next = clock_next(world, player); next && world.tick < *next) return false;
    if (!world::is_player(world, player).first) return false;
    auto state = read_inventory(world, player);
    if (!state || slot < 0 || slot > static_cast<std::int64_t>(state->items.size())) return false;
    state->equipped = slot;
    if (!write_inventory(world, player, *state)) return false;
    emit_inventory_changed(world, player);
    if (const auto kind = world::kind_of(world, &InventoryContext::equip_clock)) {
        const std::uint64_t next = std::min<std::uint64_t>(
            std::uint64_t{world.tick} + std::max<std::uint32_t>(1, interval),
            static_cast<std::uint64_t>(tick_max));
        (void)world::set_record(world, player, *kind,
                                EquipClockRecord{static_cast<std::int64_t>(next)});
    }
    return true;
}

std::optional<ItemBar> inventory_slots(const world::World& world, ScriptId player,
                                       std::uint32_t now) {
    const auto state = read_inventory(world, player);
    if (!state) return std::nullopt;
    ItemBar bar;
    bar.has_equipped = state->equipped != 0;
    bar.equipped_index = state->equipped - 1;
    const bool stamped = state->used >= 0 && state->used <= static_cast<std::int64_t>(tick_max);
    for (std::size_t i = 0; i < state->items.size(); ++i) {
        const std::string& item = state->items[i];
        const std::uint32_t total = cooldown_ticks(world, item);
        std::uint32_t left = 0;
        if (stamped && !item.empty()) {
            const auto used = static_cast<std::uint32_t>(state->used);
            const std::uint32_t elapsed = now > used ? now - used : 0;
            left = total > elapsed ? total - elapsed : 0;
        }
        bar.slots.emplace_back(item, i < state->counts.size() ? state->counts[i] : 0);
        bar.cooldowns.emplace_back(left, total);
    }
    const InventorySettings settings = inventory_settings_of(world);
    const double rate = settings.equip_rate;
    bar.can_equip = settings.player_equip && rate > 0;
    if (bar.can_equip) bar.equip_interval = std::max<std::uint32_t>(1, equip_interval(world, rate));
    bar.can_drop = settings.player_drop;
    return bar;
}

}  // namespace morva::blocks
