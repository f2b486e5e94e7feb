#pragma once
// The navigation block: paths across the world for guides and characters.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `navigation` block's declaration, built anew at each call.
BlockDescriptor declare_navigation_block();

}  // namespace morva::blocks
