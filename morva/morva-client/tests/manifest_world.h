#pragma once
// A mirror world at 30 Hz with real physics, built from a manifest text's blocks and tables and
// installed as a client session installs it.

#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/new_world.h"

namespace morva::client::testing {

inline world::World mirror_world_from(const char* manifest_text) {
    auto value = dravo::package::parse_toml_value("tovlen.toml", manifest_text);
    EXPECT_TRUE(value);
    auto manifest = dravo::package::read_manifest(*value);
    EXPECT_TRUE(manifest) << (manifest ? "" : manifest.error().front().to_string());
    auto resolved = blocks::resolve_game_blocks(manifest->blocks, manifest->tables, {});
    EXPECT_TRUE(resolved) << (resolved ? "" : resolved.error().front().to_string());
    auto made = world::new_world({1, 30, 8, true}, std::move(resolved->configs),
                                 physics::new_physics_world());
    EXPECT_TRUE(made);
    world::insert_actions(*made, manifest->actions);
    blocks::install_block_world(*made);
    return std::move(*made);
}

}  // namespace morva::client::testing
