#pragma once
// The rounds block: rounds with named phases on a clock, contestants and knock-outs.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `rounds` block's declaration, built anew at each call.
BlockDescriptor declare_rounds_block();

}  // namespace morva::blocks
