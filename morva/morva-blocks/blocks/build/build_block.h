#pragma once
// The build block: building pieces on plots.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `build` block's declaration, built anew at each call.
BlockDescriptor declare_build_block();

}  // namespace morva::blocks
