#pragma once
// The spawning block: spawn points, placing events and spawn steering.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The spawning descriptor, built anew at each call.
BlockDescriptor declare_spawning_block();

}  // namespace morva::blocks
