#pragma once
// The save block: each player's keys and components kept between visits, and the world's keys.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `save` block's declaration, built anew at each call.
BlockDescriptor declare_save_block();

}  // namespace morva::blocks
