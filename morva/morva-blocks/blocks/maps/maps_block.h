#pragma once
// The rpg kit's maps block: the components of map events and grid walking, and travel.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `maps` block's declaration, built anew at each call.
BlockDescriptor declare_maps_block();

}  // namespace morva::blocks
