#pragma once
// The balls block: rolling, bouncing balls with bumpers, flippers, surfaces and triggers.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `balls` block's declaration, built anew at each call.
BlockDescriptor declare_balls_block();

}  // namespace morva::blocks
