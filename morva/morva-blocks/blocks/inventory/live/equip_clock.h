#pragma once
// A player's own equip changes and the item bar others read: `request_equip` paces a player's
// equips by the `equip_rate` setting through the `EquipClock`, `inventory_slots` gives the bar
// with each slot's cooldown, and `cooldown_ticks` is the use cooldown of an item. The bar and the
// cooldowns read the same on a mirror world.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The use cooldown of the item in ticks: its row's own `cooldown`, else the block's `cooldown`
/// setting (0.25 s), times the tick rate, rounded half away from zero.
std::uint32_t cooldown_ticks(const world::World& world, std::string_view item);

/// A joined player's own equip of slot `slot` (from 1; 0 unequips), paced by `equip_rate`:
/// false, with nothing written, when player equipping is off, the slot is the equipped one, the
/// clock has not run out, the id is no joined player, or the slot is past the last. On true the
/// slot is equipped, `Changed` queued and the `EquipClock` set to the next allowed tick.
bool request_equip(world::World& world, ScriptId player, std::int64_t slot);

/// The item bar as the HUD, the action list and the bots read it.
struct ItemBar {
    bool has_equipped = false;
    /// The equipped slot counted from 0 (-1 with none).
    std::int64_t equipped_index = -1;
    std::vector<std::pair<std::string, std::int64_t>> slots;
    /// Per slot: ticks of cooldown left and the item's whole cooldown.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cooldowns;
    bool can_equip = false;
    /// Ticks between two own equips; set when `can_equip` holds.
    std::uint32_t equip_interval = 0;
    bool can_drop = false;
    bool operator==(const ItemBar&) const = default;
};

/// The player's bar at tick `now` (0: no cooldown counted down); none without an `Inventory`.
std::optional<ItemBar> inventory_slots(const world::World& world, ScriptId player,
                                       std::uint32_t now);

}  // namespace morva::blocks
