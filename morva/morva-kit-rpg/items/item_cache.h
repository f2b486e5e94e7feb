#pragma once
// The role-playing fields of the world's items, kept with a copy of the row each was read
// from so that a changed row is read again, and the entries of a map event's shop built from
// them.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-net/messages/ui_message.h"
#include "dravo/dravo-package/item_def.h"
#include "morva/morva-rpg/database/rows.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// One cached item: the row as it was read and its fields.
struct CachedItem {
    dravo::package::DataMap row;
    rpg::ItemRow fields;
};

/// The kit's item cache (a world resource): one entry per world item, in item order.
struct RpgItemCache {
    std::vector<CachedItem> items;
};

/// Byte-equal texts, compared in line: the per-step comparisons of every item's and row's texts
/// are short texts, for which a library call costs more than the bytes.
inline bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    std::size_t n = a.size();
    // Eight, then four bytes at a time; the last few one by one.
    for (; n >= 8; n -= 8, x += 8, y += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, x, 8);
        std::memcpy(&v, y, 8);
        if (u != v) return false;
    }
    if (n >= 4) {
        std::uint32_t u, v;
        std::memcpy(&u, x, 4);
        std::memcpy(&v, y, 4);
        if (u != v) return false;
        n -= 4, x += 4, y += 4;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] != y[i]) return false;
    }
    return true;
}

/// Whether two item rows hold the same keys in the same order with values that do not differ.
bool same_item_row(const dravo::package::DataMap& a, const dravo::package::DataMap& b);

/// The role-playing fields of one `[[items]]` row, its problems dropped; id and name empty.
rpg::ItemRow rpg_items_from_rows(const dravo::package::DataMap& row);

/// Reads every world item's fields into the world's cache (replacing it).
void build_rpg_item_cache(world::World& world);

/// The fields of the world's item at `index`: the cached ones while its row is unchanged, else
/// read anew from `item`'s row (problems dropped).
rpg::ItemRow rpg_items_cached(const world::World& world, std::size_t index,
                              const dravo::package::ItemDef& item);

/// The shop entries of the ids in order: each id's first item definition (ids without one are
/// skipped) at its role-playing price (at least 0), up to 99 a purchase, not owned.
std::vector<dravo::net::ui::ShopItem> shop_entries(std::span<const std::string> ids,
                                               const world::World& world);

}  // namespace morva::kit_rpg
