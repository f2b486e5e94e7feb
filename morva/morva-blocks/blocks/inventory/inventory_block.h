#pragma once
// The inventory block: players' bags of item slots.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `inventory` block's declaration, built anew at each call.
BlockDescriptor declare_inventory_block();

}  // namespace morva::blocks
