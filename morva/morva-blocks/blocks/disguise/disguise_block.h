#pragma once
// The disguise block: players of one team take the shape of a part they press.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `disguise` block's declaration, built anew at each call.
BlockDescriptor declare_disguise_block();

}  // namespace morva::blocks
