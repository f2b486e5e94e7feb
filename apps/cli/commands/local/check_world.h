#pragma once
// The world steps of the check: the game's blocks resolved against the catalog and its kits,
// a server world built from them, the scene instantiated into it with component writes of
// script-defined kinds held back until the scripts have run, and the stock and action checks
// on that world. Scripts are compiled only, so kinds that scripts define stay unknown here.

#include "apps/cli/commands/local/check.h"
#include "dravo/dravo-package/package.h"

namespace cli {

/// What the world steps of the check find in a loaded package, each list in finding order.
CheckReport check_world_steps(const PackageForCheck& loaded);

}  // namespace cli
