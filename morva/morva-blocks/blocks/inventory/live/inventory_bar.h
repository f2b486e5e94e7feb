#pragma once
// A player's item bar in the world: the `Inventory` component read as a record and written
// back whole, the equipped item, the bar summed by item, and a client's drop of one slot.
// These are the calls other blocks' live code makes on the bar (trading, crafting, the item
// use, the held-item view); scripts reach the same bar through the block's functions.
//
// A stored bar whose `counts` list is shorter than `items` reads its missing counts as 0, and
// every write stores the two lists with equal lengths.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The player's bar; none when the world has no `Inventory` kind or the player has none.
std::optional<InventoryState> read_inventory(const world::World& world, ScriptId player);

/// Stores the bar as one set-component edit; false when the world has no `Inventory` kind or
/// the edit was refused. Callers queue their events only after a true answer.
bool write_inventory(world::World& world, ScriptId player, const InventoryState& state);

/// Gives up to `count` of the item into the player's bar by the stacking rule of
/// `add_to_slots`, changing the stored slots in place (no copy of the bar), and queues
/// `Changed` when any slot changed; gives how many it placed, none without a bar. A bar whose
/// lists do not pair up is read whole and written back with equal lengths.
std::optional<std::int64_t> give_to_bar(world::World& world, ScriptId player, std::string_view item,
                                        std::int64_t count);

/// The player's `Inventory` values as stored: the copy an all-or-nothing change keeps; none
/// without the kind or the component.
std::optional<ValueList> saved_inventory(const world::World& world, ScriptId player);

/// Puts a saved copy back whole (one set-component edit, no event); nothing without the
/// `Inventory` kind.
void restore_inventory(world::World& world, ScriptId player, const ValueList& saved);

/// The id in the equipped slot; none without a bar, with nothing equipped, an equipped slot
/// past the last or an empty one.
std::optional<std::string> equipped_item(const world::World& world, ScriptId player);

/// The bar summed by item, in order of first appearance (empty ids and counts of 0 left out);
/// empty without a bar.
std::vector<std::pair<std::string, std::int64_t>> inventory_items(const world::World& world,
                                                                  ScriptId player);

/// A client's drop of one slot (0-based): only with the `player_drop` setting, never for a
/// visitor in another player's place, never for a slot past the last or an empty one. Empties
/// the slot (unequipping it when it was equipped), queues `Changed` then `Dropped` (player,
/// item, count) and gives true; nothing is placed in the world.
bool drop_slot(world::World& world, ScriptId player, std::uint64_t slot);

/// The number of slots of a new or cleared bar: the `slots` setting held to 1..40 (5 when
/// unset).
std::size_t bar_slots(const world::World& world);

/// `n` empty slots, nothing equipped, never used.
InventoryState empty_bar(std::size_t n);

}  // namespace morva::blocks
