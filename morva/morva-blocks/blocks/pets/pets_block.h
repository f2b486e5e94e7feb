#pragma once
// The pets block: pets that players hatch, collect and equip.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `pets` block's declaration, built anew at each call.
BlockDescriptor declare_pets_block();

}  // namespace morva::blocks
