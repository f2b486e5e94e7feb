#pragma once
// The progression block: levels, experience and stats.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `progression` block's declaration, built anew at each call.
BlockDescriptor declare_progression_block();

}  // namespace morva::blocks
