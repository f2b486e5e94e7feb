#pragma once
// The puzzles block: mechanisms and puzzles: buttons, levers, plates and their links.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `puzzles` block's declaration, built anew at each call.
BlockDescriptor declare_puzzles_block();

}  // namespace morva::blocks
