#pragma once
// The world steps of the check: the game's blocks resolved against the catalog and its kits,
// a server world built from them, the scene instantiated into it with component writes of
// script-defined kinds held back until the scripts have run, and the stock and action checks
// on that world; the loading of a side's scripts into a host over such a world.

#include "apps/cli/commands/local/check.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-world/world.h"

namespace luau {
class HeapLane;
}

namespace cli {

/// A fresh world of the game's blocks for one side with its game data and the stock library
/// (a client's is a mirror world with the movement actions added).
std::expected<morva::world::World, Issues> build_check_world(const PackageForCheck& loaded,
                                                             dravo::package::Side side);

/// Loads the side's scripts into a fresh host over `world` (64 MiB, 5 ms), its state in
/// `heap_lane` (a lane of the calling thread; none: the system places it); each failure is an
/// issue at its script's file ("server/x.luau", "shared/y.luau"; a built-in module's name)
/// whose message is "<kind>: <message>".
Issues check_side_scripts(dravo::package::Side side,
                          const std::vector<dravo::package::Script>& scripts,
                          morva::world::World& world, const luau::HeapLane* heap_lane = nullptr);

/// What the scene and the server's scripts gave on a server world.
struct SceneCheck {
    enum class Kind { Passed, Failed, ScriptsFailed };
    Kind kind = Kind::Passed;
    Issues issues;  ///< the warnings when passed, else the errors
};

/// Instantiates the scene into `world` with the writes of script-defined kinds held back, loads
/// the server's scripts, then closes the late-write window (or, when the scene failed, builds it
/// again strictly). The scripts' state lies in `heap_lane` as in `check_side_scripts`.
SceneCheck check_scene_and_scripts(const PackageForCheck& loaded, morva::world::World& world,
                                   const luau::HeapLane* heap_lane = nullptr);

/// What the world steps of the check find in a loaded package, each list in finding order: the
/// scene and the server's scripts, the block use, stock and action checks on the server world,
/// and the client's scripts run over a client world. The load's warnings about scripted
/// commands that a server script turns out to handle leave `loaded.warnings`. The calling
/// thread takes the room's heap lane for the scripts' states while the steps run (none where
/// another thread holds it), so that a script walks its tables as in the room.
CheckReport check_world_steps(PackageForCheck& loaded);

}  // namespace cli
