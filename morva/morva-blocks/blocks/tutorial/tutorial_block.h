#pragma once
// The tutorial block: step-by-step tutorials that point at buttons and HUD parts.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `tutorial` block's declaration, built anew at each call.
BlockDescriptor declare_tutorial_block();

}  // namespace morva::blocks
