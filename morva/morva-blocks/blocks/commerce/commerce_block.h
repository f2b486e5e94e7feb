#pragma once
// The commerce block: products sold through in-game purchase prompts and owned products.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `commerce` block's declaration, built anew at each call.
BlockDescriptor declare_commerce_block();

}  // namespace morva::blocks
