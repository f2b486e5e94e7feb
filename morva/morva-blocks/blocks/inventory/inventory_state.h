#pragma once
// A player's item bar as the inventory block keeps it in the `Inventory` component, the rule
// that takes items out of its slots, the block's settings a client reads, and what using an
// item sets off.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/item_def.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The `Inventory` component as a record: its one field table gives the declaration's fields,
/// the defaults (the member initialisers), the reads and the writes.
struct InventoryState {
    /// Each slot's item id, in slot order; empty for an empty slot.
    std::vector<std::string> items;
    /// Each slot's count, parallel to `items` (the two may differ in length).
    std::vector<std::int64_t> counts;
    /// The equipped slot counted from 1; 0 for none.
    std::int64_t equipped = 0;
    /// The world tick from which the next use is allowed.
    std::int64_t ready = 0;
    /// The world tick of the last use; -1 before any.
    std::int64_t used = -1;
    bool operator==(const InventoryState&) const = default;
    static const FieldTable<InventoryState>& table();
};

/// A player's `EquipClock`: the world tick from which the player may change the equipped slot
/// again.
struct EquipClockRecord {
    std::int64_t next = 0;
    bool operator==(const EquipClockRecord&) const = default;
    static const FieldTable<EquipClockRecord>& table();
};

/// `Changed`: the player whose bar changed.
struct InventoryPlayer {
    std::optional<ScriptId> player;
    bool operator==(const InventoryPlayer&) const = default;
    static const FieldTable<InventoryPlayer>& table();
};

/// `Dropped`: the items of a slot a player dropped.
struct ItemsDropped {
    std::optional<ScriptId> player;
    std::string item;
    std::int64_t count = 0;
    bool operator==(const ItemsDropped&) const = default;
    static const FieldTable<ItemsDropped>& table();
};

/// `Used`: an item a player used, what its aim hit (none for nothing) and where.
struct ItemUsed {
    std::optional<ScriptId> player;
    std::string item;
    std::optional<ScriptId> target;
    schema::Vec3 position;
    bool operator==(const ItemUsed&) const = default;
    static const FieldTable<ItemUsed>& table();
};

/// The `Inventory` values (items, counts, equipped, ready, used) read through the record: an item
/// that is not text reads as an empty slot, a count that is no integer as 0, a negative equipped
/// slot as 0, a missing `used` as -1.
InventoryState read_inventory_state(std::span<const Value> inventory);

/// Puts up to `count` of the item into the slots: first topping up the slots that hold it, then
/// filling empty slots, each to at most 999, in slot order; gives how many it placed (0 for a
/// count of 0 or less). An empty slot takes the item's id only when it gets at least one.
std::int64_t add_to_slots(InventoryState& state, std::string_view item, std::int64_t count);

/// Takes `count` of the item from the slots, the last slot first, emptying each slot it drains;
/// all or nothing: false, with nothing changed, when the slots hold fewer or `count` is not
/// above 0.
bool take_from_slots(InventoryState& state, std::string_view item, std::int64_t count);

/// The inventory block's `[blocks.inventory]` settings.
struct InventorySettings {
    /// Slots in a new bar.
    std::int64_t slots = 5;
    /// How far a used item reaches.
    double use_range = 5;
    /// Seconds between uses of an item without a cooldown of its own.
    double cooldown = 0.25;
    /// Equip changes a second a player may ask for; 0 turns player equipping off.
    double equip_rate = 2;
    /// Whether players change their equipped slot themselves.
    bool player_equip = true;
    /// Whether players drop the items of a slot themselves.
    bool player_drop = false;
    bool operator==(const InventorySettings&) const = default;
    static const FieldTable<InventorySettings>& table();
};

/// The settings' table, in declaration order, from which the declaration's fields and the
/// reader come; the member initialisers are the defaults (`InventorySettings::table()`).
inline const FieldTable<InventorySettings>& inventory_settings_table() {
    return InventorySettings::table();
}

/// The settings read through the table, for a client that reads its game's configuration.
inline InventorySettings inventory_settings(std::span<const Value> settings) {
    return inventory_settings_table().read(settings);
}

/// What using an item sets off.
struct ItemUseInfo {
    /// The item row's `move`; the neutral move when it has none or it does not read as one.
    DeclaredMove move;
    /// The row's `consume` is true: a use takes one of the item.
    bool consume = false;
};

/// The use of an item by its definition's further keys.
ItemUseInfo item_use_info(const dravo::package::ItemDef& item);

}  // namespace morva::blocks
