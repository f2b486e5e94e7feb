#pragma once
// ItemDef: one thing players hold and use, and the reader of one `[[items]]` row of the
// manifest with its messages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"

namespace dravo::package {

/// An item's rarity; the numbers are the stored codes.
enum class Rarity : std::uint8_t { common = 0, uncommon = 1, rare = 2, epic = 3, legendary = 4 };

/// The manifest name of a rarity ("common", ...).
std::string_view rarity_name(Rarity rarity);
/// The rarity of a manifest name, or none.
std::optional<Rarity> rarity_from_name(std::string_view name);

/// One item definition.
struct ItemDef {
    std::string id;
    /// The display name (derived from the id unless the row names one).
    std::string name;
    /// A built-in icon name or a package image name; empty for none.
    std::string icon;
    std::string description;
    Rarity rarity = Rarity::common;
    /// Time between uses (ms), if any.
    std::optional<std::uint32_t> cooldown;
    /// Every further entry of the row, as read, sorted by key.
    DataMap extra;

    bool operator==(const ItemDef&) const = default;
};

/// The display name derived from an id: "_" becomes a space and a leading ASCII lower-case
/// letter becomes upper case ("iron_sword" → "Iron sword").
std::string item_name_from_id(std::string_view id);

/// An item with the defaults for `id` and no further keys.
ItemDef default_item(std::string id);

/// Reads one `[[items]]` row; appends every problem at `path` (plus "." and the key) to
/// `issues`. None when the row is not a table or has no usable id.
std::optional<ItemDef> parse_item(const DataValue& row, const std::string& path, Issues& issues);

/// The table form of an item; reading it back with `parse_item` gives the same item.
DataValue item_to_table(const ItemDef& item);

}  // namespace dravo::package
