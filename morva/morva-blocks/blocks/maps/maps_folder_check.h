#pragma once
// The rpg kit's check of a package's `maps` folder: at most 64 maps, file names that are map
// ids, no id twice, each file's own problems and warnings, and the doors (and the start spot)
// that lead nowhere a player can stand. The top-down view the maps need is the kit's "Maps"
// requirement, which the kit host tells (kits/package_kits.h).

#include <span>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace morva::blocks {

/// The package's map files in its order; empty without a `maps` folder.
std::span<const dravo::package::SectionFile> package_maps(const dravo::package::Package& package);

/// Appends the folder's problems (which refuse the package) and warnings.
void check_maps_folder(const dravo::package::Package& package, dravo::package::Issues& problems,
                       dravo::package::Issues& warnings);

}  // namespace morva::blocks
