#pragma once
// The world steps of the check: the game's blocks resolved against the catalog and its kits,
// a server world built from them, the scene instantiated into it with component writes of
// script-defined kinds held back until the scripts have run, and the stock and action checks
// on that world; the loading of a side's scripts into a host over such a world.

#include "apps/cli/commands/local/check.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-world/world.h"

namespace cli {

/// A fresh world of the game's blocks for one side with its game data and the stock library
/// (a client's is a mirror world with the movement actions added).
std::expected<morva::world::World, Issues> build_check_world(const PackageForCheck& loaded,
                                                             dravo::package::Side side);

/// Loads the side's scripts into a fresh host over `world` (64 MiB, 5 ms); each failure is an
/// issue at its script's file ("server/x.luau", "shared/y.luau"; a built-in module's name)
/// whose message is "<kind>: <message>".
Issues check_side_scripts(dravo::package::Side side,
                          const std::vector<dravo::package::Script>& scripts,
                          morva::world::World& world);

/// What the world steps of the check find in a loaded package, each list in finding order.
CheckReport check_world_steps(const PackageForCheck& loaded);

}  // namespace cli
