#pragma once
// A world of the core blocks and some catalog blocks built straight from their bound
// declarations (no manifest), each block at its defaults with the settings and table rows a
// setup gives, on a real physics world with the parts builder: the world of the fuzz targets
// and benchmarks of the block behaviours.

#include <cstdlib>
#include <utility>
#include <vector>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/scene/stock_install.h"

namespace morva::blocks::testing {

/// One catalog block of the world: its settings by position and its tables' rows.
struct BlockSetup {
    const char* name = "";
    std::vector<std::pair<std::size_t, Value>> settings;
    std::vector<std::vector<ValueList>> tables;
};

/// The world of the core blocks and the set-up blocks, in catalog order, at 30 ticks a second
/// and seed 1.
inline world::World catalog_world(const std::vector<BlockSetup>& setups,
                                  std::uint32_t max_players = 8) {
    std::vector<BlockConfig> configs;
    for (auto& d : bound_core_blocks())
        configs.push_back(world::block_config_defaults(std::move(d)));
    for (const BlockDescriptor& d : bound_catalog()) {
        for (const BlockSetup& setup : setups) {
            if (d.name != setup.name) continue;
            BlockConfig config = world::block_config_defaults(d);
            for (const auto& [at, value] : setup.settings) config.settings.at(at) = value;
            if (!setup.tables.empty()) config.table_rows = setup.tables;
            configs.push_back(std::move(config));
        }
    }
    auto made = world::new_world({1, 30, max_players, false}, std::move(configs),
                                 physics::new_physics_world());
    if (!made) std::abort();
    world::World w = std::move(*made);
    install_block_world(w);
    world::scene::install_stock_library(w, world::scene::StockLibrary{});
    return w;
}

}  // namespace morva::blocks::testing
