#pragma once
// The world of the kit's fuzz targets: a manifest text resolved with the rpg kit through the
// one road every game takes (no physics), its items set and its maps loaded. Any failure ends
// the run, as a target's fixture must hold.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"

namespace morva::kit_rpg::fuzzing {

/// A world of the manifest (tovlen.toml's text) with the maps, given as (id, JSON text).
inline world::World rpg_fuzz_world(
    const char* manifest_text, const std::vector<std::pair<std::string, const char*>>& maps = {}) {
    auto value = dravo::package::parse_toml_value("tovlen.toml", manifest_text);
    if (!value) std::abort();
    auto manifest = dravo::package::read_manifest(*value);
    if (!manifest) std::abort();
    std::vector<const blocks::GenreKit*> kits;
    for (const blocks::GenreKit& kit : blocks::live_kits()) {
        if (kit.name == "rpg") kits.push_back(&kit);
    }
    auto resolved = blocks::resolve_game_blocks(manifest->blocks, manifest->tables, kits);
    if (!resolved) std::abort();
    auto made = world::new_world({1, 30, 8, false}, std::move(resolved->configs), nullptr);
    if (!made) std::abort();
    blocks::install_block_world(*made);
    world::set_items(*made, manifest->items);
    std::vector<dravo::package::SectionFile> files;
    for (const auto& [id, json] : maps) {
        auto map = dravo::package::parse_json_value(id, json);
        if (!map) std::abort();
        files.push_back({id, std::move(*map)});
    }
    if (!files.empty() && !load_rpg_maps(*made, files, true).empty()) std::abort();
    return std::move(*made);
}

}  // namespace morva::kit_rpg::fuzzing
