#pragma once
// The abilities block: powers with cooldowns, charges and mana.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `abilities` block's declaration, built anew at each call.
BlockDescriptor declare_abilities_block();

}  // namespace morva::blocks
