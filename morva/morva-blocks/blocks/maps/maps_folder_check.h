#pragma once
// The rpg kit's check of a package's `maps` folder: at most 64 maps, file names that are map
// ids, no id twice, each file's own problems and warnings, the top-down view the maps need, and
// the doors (and the start spot) that lead nowhere a player can stand. The kit host tells the
// kit's "Maps" requirement of that view beside it (kits/package_kits.h).

#include <span>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace morva::blocks {

/// The package's map files in its order; empty without a `maps` folder.
std::span<const dravo::package::SectionFile> package_maps(const dravo::package::Package& package);

/// The warning of maps in a game whose view is not "2d-top", at "maps": they are not loaded.
dravo::package::Issue maps_need_top_down();

/// Appends the folder's problems (which refuse the package) and warnings.
void check_maps_folder(const dravo::package::Package& package, dravo::package::Issues& problems,
                       dravo::package::Issues& warnings);

}  // namespace morva::blocks
