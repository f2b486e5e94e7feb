#pragma once
// What installing a package writes into a world, as the world code provides it: the items, the
// game actions and the kits (their slots checked again as they are stored).

#include "morva/morva-blocks/kits/package_kits.h"

namespace morva::world {

/// The world's install steps for `blocks::install_package`; the view and sprite-sheet steps
/// belong to their own code and stay empty here.
blocks::WorldInstall world_install();

}  // namespace morva::world
