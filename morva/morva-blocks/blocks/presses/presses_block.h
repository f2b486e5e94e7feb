#pragma once
// The presses block: a press's cooldown clocks and the move an interaction gives.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `presses` block's declaration, built anew at each call.
BlockDescriptor declare_presses_block();

}  // namespace morva::blocks
