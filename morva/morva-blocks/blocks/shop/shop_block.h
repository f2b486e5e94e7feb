#pragma once
// The shop block: parts as stalls that sell items for coins or a named resource.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `shop` block's declaration, built anew at each call.
BlockDescriptor declare_shop_block();

}  // namespace morva::blocks
