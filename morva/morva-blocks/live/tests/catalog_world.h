#pragma once
// A world of the core blocks and some catalog blocks built straight from their bound
// declarations (no manifest), each block at its defaults with the settings and table rows a
// setup gives, on a real physics world with the parts builder: the world of the fuzz targets
// and benchmarks of the block behaviours.

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/settings_steps.h"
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
/// and seed 1; fails with the world's error when those blocks cannot form one world.
inline base::Result<world::World> try_catalog_world(const std::vector<BlockSetup>& setups,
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
    // As the game's settings check does: a block beside another that makes part of it
    // redundant drops that part (the build block's `Plot` beside plots), or the two define it
    // twice.
    prune_after_settings(configs);
    auto made = world::new_world({1, 30, max_players, false}, std::move(configs),
                                 physics::new_physics_world());
    if (!made) return base::fail(std::move(made.error()));
    world::World w = std::move(*made);
    install_block_world(w);
    world::scene::install_stock_library(w, world::scene::StockLibrary{});
    return w;
}

/// `try_catalog_world`, for setups known to form a world: a failure is a defect of the caller's
/// setup, so its error text goes to stderr before the process aborts.
inline world::World catalog_world(const std::vector<BlockSetup>& setups,
                                  std::uint32_t max_players = 8) {
    auto made = try_catalog_world(setups, max_players);
    if (!made) {
        std::fprintf(stderr, "catalog world: %s\n", made.error().to_string().c_str());
        std::abort();
    }
    return std::move(*made);
}

}  // namespace morva::blocks::testing
