#pragma once
// The places block: a place of its own for every player, with visits and locks.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `places` block's declaration, built anew at each call.
BlockDescriptor declare_places_block();

}  // namespace morva::blocks
