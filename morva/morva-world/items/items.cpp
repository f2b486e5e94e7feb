/*
 * Stores the item list whole and finds items by a front-to-back scan, so the earliest of duplicate
 * ids wins.
 */
#include "morva/morva-world/items/items.h"

namespace morva::world {

void set_items(World& world, std::vector<ItemDef> items) { world.items = std::move(items); }

ItemDef item_info(const World& world, std::string_view id) {
    for (const ItemDef& item : world.items) {
        if (item.id == id) return item;
    }
    return dravo::package::default_item(std::string(id));
}

}  // namespace morva::world
