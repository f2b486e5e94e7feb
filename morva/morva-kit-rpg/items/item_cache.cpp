/*
 * Parses the rpg fields of every item once and keeps them in the world, so that lookups can skip
 * the parse. Entries follow the order of world.items and hold the row they were parsed from. A
 * lookup by index uses its entry only while that row equals the item's present one; otherwise it
 * parses afresh, so a missing or outdated cache costs time but not correctness. Shop entries are
 * filled through the same lookup.
 */
#include "morva/morva-kit-rpg/items/item_cache.h"

#include <algorithm>

#include "morva/morva-kit-rpg/items/item_fields.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

constexpr std::uint32_t shop_limit = 99;

}  // namespace

rpg::ItemRow rpg_items_from_rows(const dravo::package::DataMap& row) {
    // Issues found by the parse are discarded with this local, so a bad field goes unreported
    // here.
    dravo::package::Issues dropped;
    return parse_rpg_items(row, "", dropped);
}

namespace {

// The same equality as `data_value_equals` (numbers by IEEE equality), with texts in line.
bool same_data(const dravo::package::DataValue& a, const dravo::package::DataValue& b) {
    using dravo::package::DataKind;
    // With equal kinds, the accessors below can be dereferenced on both sides.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case DataKind::Null: return true;
        case DataKind::Bool: return *a.as_bool() == *b.as_bool();
        // NaN differs from itself, so a row holding one is parsed on each lookup.
        case DataKind::Number: return *a.as_number() == *b.as_number();
        case DataKind::String: return same_text(*a.as_string(), *b.as_string());
        case DataKind::List: {
            const auto& x = *a.as_list();
            const auto& y = *b.as_list();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!same_data(x[i], y[i])) return false;
            }
            return true;
        }
        case DataKind::Map: return same_item_row(*a.as_map(), *b.as_map());
    }
    return false;
}

}  // namespace

bool same_item_row(const dravo::package::DataMap& a, const dravo::package::DataMap& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Compared position by position: the same keys in another order count as different.
        if (!same_text(a[k].key, b[k].key) || !same_data(a[k].value, b[k].value)) return false;
    }
    return true;
}

void build_rpg_item_cache(world::World& world) {
    RpgItemCache cache;
    for (const dravo::package::ItemDef& item : world.items) {
        cache.items.push_back(CachedItem{item.extra, rpg_items_from_rows(item.extra)});
    }
    world.store.insert_resource(std::move(cache));
}

rpg::ItemRow rpg_items_cached(const world::World& world, std::size_t index,
                              const dravo::package::ItemDef& item) {
    const RpgItemCache* cache = world.store.resource<RpgItemCache>();
    if (cache && index < cache->items.size() && same_item_row(cache->items[index].row, item.extra)) {
        return cache->items[index].fields;
    }
    return rpg_items_from_rows(item.extra);
}

std::vector<dravo::net::ui::ShopItem> shop_entries(std::span<const std::string> ids,
                                               const world::World& world) {
    std::vector<dravo::net::ui::ShopItem> out;
    for (const std::string& id : ids) {
        const auto it = std::find_if(world.items.begin(), world.items.end(),
                                     [&](const dravo::package::ItemDef& d) { return d.id == id; });
        // Unknown ids are skipped, so the result may be shorter than ids; repeated ids stay
        // repeated.
        if (it == world.items.end()) continue;
        const rpg::ItemRow fields =
            rpg_items_cached(world, static_cast<std::size_t>(it - world.items.begin()), *it);
        dravo::net::ui::ShopItem entry;
        entry.id = it->id;
        entry.name = it->name;
        entry.icon = it->icon;
        entry.description = it->description;
        // A negative price is listed as 0.
        entry.price = std::max<std::int64_t>(fields.price, 0);
        entry.max = shop_limit;
        entry.rarity = static_cast<std::uint8_t>(it->rarity);
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace morva::kit_rpg
