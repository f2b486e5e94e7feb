#pragma once
// A world of a 2D game built as the game host builds one: the manifest's blocks resolved and
// bound, the package's kits (with their bound hooks) installed, real physics.

#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/install.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"

namespace morva::kit2d::testing {

/// A world from the manifest text's view and blocks (`extra` lines after the header).
inline world::World kit_world(const std::string& view, const std::string& extra = "",
                              bool mirror = false) {
    std::string text = "name = \"Flat\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\nview = \"" +
                       view + "\"\n" + extra;
    auto value = dravo::package::parse_toml_value("tovlen.toml", text);
    EXPECT_TRUE(value) << text;
    auto manifest = dravo::package::read_manifest(*value);
    EXPECT_TRUE(manifest) << (manifest ? "" : manifest.error().front().to_string());
    dravo::package::Package package;
    package.manifest = *manifest;
    auto kits = blocks::package_live_kits(package);
    auto resolved =
        blocks::resolve_game_blocks(package.manifest.blocks, package.manifest.tables, kits);
    EXPECT_TRUE(resolved) << (resolved ? "" : resolved.error().front().to_string());
    auto made = world::new_world({1, 30, 8, mirror}, std::move(resolved->configs),
                                 physics::new_physics_world());
    EXPECT_TRUE(made);
    world::World w = std::move(*made);
    blocks::install_block_world(w);
    auto installed = blocks::install_package(w, package, kits, world::world_install());
    EXPECT_TRUE(installed) << (installed ? "" : installed.error());
    return w;
}

/// A joined player's entity.
inline world::ScriptId join(world::World& w, const std::string& name) {
    auto joined = world::join_player_entity(w, name);
    EXPECT_TRUE(joined) << (joined ? "" : joined.error().message());
    return joined->second;
}

}  // namespace morva::kit2d::testing
