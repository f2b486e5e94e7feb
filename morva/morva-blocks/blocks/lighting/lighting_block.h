#pragma once
// The lighting block: the sky, sun, fog and weather.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `lighting` block's declaration, built anew at each call.
BlockDescriptor declare_lighting_block();

}  // namespace morva::blocks
