#pragma once
// The role-playing fields of an item as the bundle carries them: read from the item's further
// keys (problems ignored, defaults when absent) and written back into them.

#include <optional>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_records.h"
#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/item_def.h"

namespace dravo::package {

/// The kind names by code: "consumable", "weapon", "armor", "accessory", "key".
std::string_view rpg_item_kind_name(std::uint8_t kind);
/// The code of a kind name (0 to 4), or none.
std::optional<std::uint8_t> rpg_item_kind_from_name(std::string_view name);

/// The item's role-playing fields from its further keys; all zero, false or empty (with
/// `battle` and `field` at their usable defaults) when it has none.
RpgRowDto item_rpg_fields(const ItemDef& item);

/// The same reading of a row's keys, with every problem appended at `path` + "." + its key
/// (inside `stats`: `path` + ".stats." + the stat's key); each bad key keeps its default.
RpgRowDto read_rpg_fields(const DataMap& keys, std::string_view path, Issues& problems);

/// Whether the fields hold anything but zero, false or empty.
bool rpg_fields_set(const RpgRowDto& row);

/// Whether some item has a role-playing field set.
bool any_item_has_rpg_fields(const std::vector<ItemDef>& items);

/// Replaces the item's role-playing keys with those of `row` (only what differs from the
/// defaults), then sorts the item's further keys by key.
void apply_rpg_row(ItemDef& item, const RpgRowDto& row);

/// The item's further keys that make its press (`consume`, `model`, `move`, `trail`), in the
/// item's key order.
DataMap item_press_entries(const ItemDef& item);

}  // namespace dravo::package
