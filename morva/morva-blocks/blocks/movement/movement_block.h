#pragma once
// The movement block: timed movement effects kept as one replicated table of columns.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The movement descriptor, built anew at each call.
BlockDescriptor declare_movement_block();

}  // namespace morva::blocks
