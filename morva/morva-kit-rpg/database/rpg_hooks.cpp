/*
 * The rpg kit's install step and its tradeable check live here, both resting on the item cache.
 */
#include "morva/morva-kit-rpg/database/rpg_hooks.h"

#include <algorithm>
#include <string>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

dravo::package::Issues rpg_install_hook(world::World& world,
                                        const dravo::package::Package& package) {
    // The item cache comes first because building the database reads each item's fields through
    // it.
    build_rpg_item_cache(world);
    refresh_rpg_database(world);
    // A named empty list lets the conditional below yield a reference in both cases, so the
    // package's map files aren't copied.
    static const std::vector<dravo::package::SectionFile> no_files;
    const auto maps = package.sections.find("maps");
    const bool top_down = package.manifest.view == dravo::package::ViewKind::two_d_top;
    return load_rpg_maps(world, maps == package.sections.end() ? no_files : maps->second, top_down);
}

bool item_tradeable(const world::World& world, std::string_view item) {
    if (!rpg_context(world)) return true;
    const auto& items = world.items;
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const dravo::package::ItemDef& d) { return d.id == item; });
    // An id without a definition is judged by the extra fields of a default item.
    if (it == items.end())
        return rpg_items_from_rows(dravo::package::default_item(std::string(item)).extra).tradeable;
    // The iterator's distance from the start is the item's index, which the cache lookup takes
    // beside the definition.
    return rpg_items_cached(world, static_cast<std::size_t>(it - items.begin()), *it).tradeable;
}

}  // namespace morva::kit_rpg
