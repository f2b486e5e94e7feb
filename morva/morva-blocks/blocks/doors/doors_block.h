#pragma once
// The doors block: doors that open on a press, with owners who buy them and locks.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `doors` block's declaration, built anew at each call.
BlockDescriptor declare_doors_block();

}  // namespace morva::blocks
